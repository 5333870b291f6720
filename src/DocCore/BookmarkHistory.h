// The bookmark undo handler "BookmarkHistory": undo and redo of the record
// kinds of YSBmHisData, their titles, and the parking of detached bookmarks
// and actions in the scratch document across a save.
#pragma once

#include "History/DVUndoHandler.h"

class YSBmHisData;

extern _t_DVUndoHandler g_BmUndoHandler;

// Fills g_BmUndoHandler; AddBookmarkHistory runs it on first use.
void InitBookmarkUndoHandler();

// Hands the record to a new undo record of doc, which takes a reference of
// its own; the caller still drops its own. False when the list refused it.
bool AddBookmarkHistory(DVDoc doc, YSBmHisData* record);

// The handler's procedures (those shared with other handlers are the
// common undo glue's).
extern int16_t (&BookmarkUndoVerify)(DVUndo undo);
extern int16_t (&BookmarkRedoVerify)(DVUndo undo);
extern int16_t (&BookmarkUndoExecute)(DVUndo undo);
extern int16_t (&BookmarkRedoExecute)(DVUndo undo);
extern void (&BookmarkGetUndoTitle)(DVUndo undo, DUText title);
extern void (&BookmarkGetRedoTitle)(DVUndo undo, DUText title);
extern void (&BookmarkUndoRelease)(DVUndo undo);
uint8_t BookmarkBeforePDDocSave(DVUndo undo, DDDoc scratch);
void BookmarkAfterPDDocSave(DVUndo undo, DDDoc scratch);
