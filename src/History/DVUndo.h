// The viewer functions over undo records and a document's undo list. Null
// handles make each of them do nothing and answer null or zero.
#pragma once

#include "History/DVUndoHandler.h"

// A new record in the document's undo list, which owns it; null when the
// list refused it (its Release has run by then).
DVUndo DVUndoNew(DVDoc doc, DVUndoHandler handler, void* undoData);
// The old data is not released.
void DVUndoSetData(DVUndo undo, void* data);
void* DVUndoGetData(DVUndo undo);
const char* DVUndoGetType(DVUndo undo);
// Null once the document has closed.
DVDoc DVUndoGetDVDoc(DVUndo undo);

void DVDocClearUndos(DVDoc doc);
void DVDocBeginUndoOperation(DVDoc doc);
void DVDocEndUndoOperation(DVDoc doc, DUText undoTitle, DUText redoTitle);
void DVDocPushUndo(DVDoc doc);
void DVDocPopUndo(DVDoc doc);
DVUndo DVDocGetTopUndo(DVDoc doc);
void DVDocGetTopUndoAndRedo(DVDoc doc, DVUndo* undo, DVUndo* redo);
