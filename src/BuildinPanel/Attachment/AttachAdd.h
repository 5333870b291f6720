// Add attachment without a window of its own: asking for the files and
// embedding them in a document, undoably, whether or not its attachment
// panel was ever made. The panels of the document reload afterwards.
#pragma once

#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "DVAPI/YuFileDialog.h"
#include "PDF/DUOwned.h"

#include <folvane/du.h>
#include <folvane/notify.h>
#include <folvane/types.h>

#include <QList>
#include <QString>

#include <concepts>
#include <cstdint>

// The engine's security handler lets the document be changed.
bool AttachmentDocAuthorized(DDDoc doc);
// The document may take new attachments.
bool AttachmentsAddable(DVDoc doc);
// Embeds each file under the next free key of the document's embedded
// files and records one undo step; the entries made, in order. finished
// is false when the engine raised part way (what was made stays, without
// an undo step).
QList<YSAttachItem> AddAttachmentFiles(DVDoc doc, const DUPathName* paths, uint16_t count,
                                       bool* finished);
// Asks for files to attach and hands them to add (paths borrowed for the
// call); nothing on cancel.
template <std::invocable<const DUPathName*, uint16_t> Add> void ChooseAttachmentFiles(Add&& add)
{
  DUPathName* paths = nullptr;
  uint16_t count = 0;
  if (!YuOpenFileDialog(QString(), QString(), &paths, &count, 3) || !paths)
    return;
  add(paths, count);
  for (uint16_t i = 0; i < count; ++i)
    DUOwnedPath release(paths[i]);
  DUfree(paths);
}
// Add attachment on the document: asks for the files and embeds them.
void AddAttachmentsToDocument(DVDoc doc);
