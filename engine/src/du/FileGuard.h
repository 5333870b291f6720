// Hook between files and documents: DUFileSysOpenFile refuses to write to a
// file an open document is bound to (0x400A000E), but the open-document map
// lives in the document layer. That layer installs its check here at init and
// removes it (null) at CoreLibFin; without a check nothing is refused.
// Neither function is exported: a plug-in must not switch the guard off.
#pragma once

namespace folvane::du {

// Answers true when an open document is bound to the file at `absolutePath`
// (folded, links not resolved; the check compares file identity itself). It
// is called outside any MuPDF frame and must not raise.
using DocumentFileCheck = bool (*)(const char* absolutePath);

// Installs (or with null removes) the check; thread-safe.
void setDocumentFileCheck(DocumentFileCheck check);
// Runs the installed check; false when none is installed or it raises.
bool isDocumentFile(const char* absolutePath);

} // namespace folvane::du
