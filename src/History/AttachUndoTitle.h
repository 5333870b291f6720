// The undo and redo titles shared by every record of added or deleted
// attachments, portfolio members included.
#pragma once

#include <folvane/types.h>

#include <cstdint>

enum class AttachUndoKind : uint8_t { kAdd, kDelete };

void SetAttachUndoTitle(DUText title, AttachUndoKind kind, bool isUndo);
