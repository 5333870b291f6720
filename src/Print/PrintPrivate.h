// The settings of the page-handling panels, read and written at the end of
// PrintDataUtil's own.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

struct PrintInfo;

// The job's document-information record.
struct DOCINFO {
  std::string docName;
  std::string output; // UTF-8 path of a print-to-file job; empty for a printer
};

namespace PrintPrivate {

void ReadPrintInfo(PrintInfo& info);
void SavePrintInfo(const PrintInfo& info);
// The sheet preview writes the page number in each occupied cell.
bool UseSuiteStyle();
// The file a print-to-file job writes for the name typed in its save dialog
// and the type chosen there (0 PDF, 1 PostScript when allowed, others PDF):
// a name ending in an offered type's extension is kept as typed (its type
// decides the output); any other gets the chosen type's extension added,
// and changed is set.
QString PrintFileName(const QString& typed, int16_t chosenType, bool allowPostScript,
                      bool* changed);
// The save dialog of a print-to-file job: proposes "<name>_<suffix>.pdf" and
// offers PDF, and PostScript when allowed; the chosen path goes to
// docInfo.output. A name given another extension than the one typed gets
// the replace question when that file exists. False when the record does
// not print to a file or the user cancels.
bool PrintToFile(const PrintInfo& info, DOCINFO& docInfo, const std::string& proposedPath,
                 bool allowPostScript);

} // namespace PrintPrivate
