/*
 * Chooses one of four localization keys from the kind and the direction, then writes the text
 * found for it into title; a null title is left alone.
 */
#include "History/AttachUndoTitle.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"

void SetAttachUndoTitle(DUText title, AttachUndoKind kind, bool isUndo)
{
  if (!title)
    return;
  const bool add = kind == AttachUndoKind::kAdd;
  const char* key = isUndo ? (add ? "attachment_undo_add" : "attachment_undo_delete")
                           : (add ? "attachment_redo_add" : "attachment_redo_delete");
  ASTextSetString(title, LocalizedString::Lookup(QString::fromLatin1(key)));
}
