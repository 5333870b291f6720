// The undo handler records of the bundle's undoable changes.
#pragma once

#include "History/DVUndoHandler.h"

// A record whose verify procedures answer whether the undo record holds
// data.
_t_DVUndoHandler AnnotsUndoHandler(const char* type, DVUndoDoProc undo, DVUndoDoProc redo,
                                   DVUndoReleaseProc release);
