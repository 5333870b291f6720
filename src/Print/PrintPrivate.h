// The settings of the page-handling panels, read and written at the end of
// PrintDataUtil's own.
#pragma once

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
// The save dialog of a print-to-file job: proposes "<name>_<suffix>.pdf" and
// offers PDF, and PostScript when allowed; the chosen path goes to
// docInfo.output. False when the record does not print to a file or the
// user cancels.
bool PrintToFile(const PrintInfo& info, DOCINFO& docInfo, const std::string& proposedPath,
                 bool allowPostScript);

} // namespace PrintPrivate
