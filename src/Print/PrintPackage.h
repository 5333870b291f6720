// Printing the members of a portfolio: exported to private files, the PDF
// ones printed one after another with one dialog.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <memory>
#include <vector>

// 0 every member, 1 the members selected in the portfolio's navigator.
enum EPrintType { kPrintAllMembers = 0, kPrintSelectedMembers = 1 };

// One member of a portfolio, as the portfolio services hand it over.
class PortfolioMember {
public:
  virtual ~PortfolioMember() = default;
  virtual QString Name() const = 0;
  // Writes the member's bytes to path; false when that failed.
  virtual bool ExportTo(const QString& path) = 0;
};

// The portfolio services printing needs.
class PortfolioPrintSource {
public:
  virtual ~PortfolioPrintSource() = default;
  // The members of the print type in navigator order; folders give none.
  // A null doc means the active portfolio.
  virtual std::vector<std::unique_ptr<PortfolioMember>> Members(int printType, DVDoc doc) = 0;
};

// Answers the previous source; none prints nothing.
std::shared_ptr<PortfolioPrintSource>
SetPortfolioPrintSource(std::shared_ptr<PortfolioPrintSource> source);

// The whole request, behind the bridge's portfolio printing.
void PrintPackageDocuments(int printType, DVDoc doc);

// Exports every member to a private file: the paths, and the names of
// members whose export failed.
struct ExportedMembers {
  std::vector<QString> paths;
  QStringList failed;
};
ExportedMembers GetAllFilePathFromPackage(int printType, DVDoc doc);
// Exports one member into out; answers true to go on.
bool EmbedFileEnum(PortfolioMember& member, ExportedMembers& out);

// Opens a member: with data, the engine's authorisation; else the
// viewer's password prompt.
DUBool DefaultPDAuthProcEx(DDDoc doc, void* data);
