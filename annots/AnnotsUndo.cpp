/*
 * Builds undo handler records that differ only in type name and procedures; both verify slots
 * share hasData, so an entry whose data is null verifies for neither undo nor redo.
 */
#include "AnnotsUndo.h"

#include "AnnotsImports.h"

namespace {

int16_t hasData(DVUndo undo)
{
  return gAnn.DVUndoGetData(undo) ? 1 : 0;
}

} // namespace

_t_DVUndoHandler AnnotsUndoHandler(const char* type, DVUndoDoProc undo, DVUndoDoProc redo,
                                   DVUndoReleaseProc release)
{
  _t_DVUndoHandler handler{};
  handler.size = sizeof handler;
  handler.type = type;
  handler.VerifyUndo = hasData;
  handler.Undo = undo;
  handler.VerifyRedo = hasData;
  handler.Redo = redo;
  handler.Release = release;
  return handler;
}
