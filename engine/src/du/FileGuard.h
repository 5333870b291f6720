// Hook between files and documents: DUFileSysOpenFile refuses to write to a
// file an open document is bound to (0x400A000E), but the open-document map
// lives in the document layer. That layer installs its check here at init and
// removes it (null) at CoreLibFin; without a check nothing is refused.
#pragma once

namespace folvane::du {

// Answers true when an open document is bound to the file at `absolutePath`
// (folded, links not resolved; the check compares file identity itself). It
// is called outside any MuPDF frame and must not raise.
using DocumentFileCheck = bool (*)(const char* absolutePath);

// Both are exported (no public header) so that the engine test suite can
// install a fake check.
// Installs (or with null removes) the check; thread-safe.
__attribute__((visibility("default"))) void setDocumentFileCheck(DocumentFileCheck check);
// Runs the installed check; false when none is installed or it raises.
__attribute__((visibility("default"))) bool isDocumentFile(const char* absolutePath);

} // namespace folvane::du
