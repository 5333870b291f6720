// A member's content as a file for viewing. The export itself belongs to the
// attachment feature, which the model cannot reach: start-up installs it.
#pragma once

#include <string>

class CAttachItem;
class YSDoc;

// Answers a UTF-8 path holding the member's content (the attached
// document's own file when it is open, else a fresh private temporary
// file), empty on failure.
using PackageExportProc = std::string (*)(YSDoc* doc, const CAttachItem& item);
void SetPackageExportProc(PackageExportProc proc);

// The member of doc exported through the installed procedure; empty for a
// missing argument, a handle without a file specification, no procedure or
// a failed export.
std::string ExportFSObjToTempFile(YSDoc* doc, const CAttachItem* item);
