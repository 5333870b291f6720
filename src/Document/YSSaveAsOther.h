// Export: a document written in another format by a registered from-PDF
// conversion handler, which works on a private copy carrying the unsaved
// changes and the layer states the user sees. Main thread only.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// The handler at position (counted among the from-PDF handlers, after the
// PDF entry when pdfFirst) converts doc to target. The document itself is
// left as it was. Another open document's file is refused; the document's
// own file is taken only when the result opens afterwards: it is written
// beside it and moved over it after success, and the result replaces the
// document. With openAfter, a PDF result opens (in place of doc when the
// handler asked so through setOpenOtherWithoutSave), and any other
// result's file or folder opens when the user says yes. True when the
// handler answered success.
bool SaveAsOther(DDDoc doc, DUPathName target, DUFileSys fileSys, int16_t pdfFirst,
                 int16_t position, int16_t openAfter);

// Whether the handler's output is a set of files in a folder.
bool IsHandlerOpenFolder(const char* uniqueID);
