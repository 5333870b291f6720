// Reaching a document's attachment panels from the viewer layer: the panel
// feature installs its procedures at start-up; until then the calls do
// nothing.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct DVAttachmentPanelProcs {
  void (*add)(DVDoc doc, DUPathName* paths, int16_t count) = nullptr;
  void (*reload)(DVDoc doc) = nullptr;
  void (*openAnnot)(DVDoc doc, DDAnnot annot, int32_t pageNum) = nullptr;
};
void DVSetAttachmentPanelProcs(const DVAttachmentPanelProcs& procs);

// Embeds the files through the "Attachment" panel of the document's active
// view, with undo; nothing when that view shows no such panel.
void DVDocAddAttachment(DVDoc doc, DUPathName* paths, int16_t count);
// Reloads every attachment panel of the document, shown or not.
void DVDocReLoadAttachments(DVDoc doc);
// Opens the file of a file-attachment annotation.
void DVDocOpenAttachAnnot(DVDoc doc, DDAnnot annot, int32_t pageNum);
