/*
 * Turns flat calls on handles into calls on the objects behind them: a document leads to its
 * YSDocUndoList, an undo handle is cast back to its YSUndo. DVUndoNew is where both meet, since it
 * makes the record and gives it to the list. The handles are borrowed, so one is good only while
 * its record lives.
 */
#include "History/DVUndo.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "History/YSDocUndoList.h"
#include "History/YSUndo.h"

#include <memory>

namespace {
YSDocUndoList* listOf(DVDoc doc)
{
  return doc ? DVDocToImpl(doc)->undoList() : nullptr;
}
} // namespace

DVUndo DVUndoNew(DVDoc doc, DVUndoHandler handler, void* undoData)
{
  YSDocUndoList* list = listOf(doc);
  // No record exists yet at this point, so this return runs no Release and undoData stays with the
  // caller.
  if (!list || !handler)
    return nullptr;
  auto record = std::make_shared<YSUndo>(doc, handler, undoData);
  // Taken before the move below empties the shared pointer; after a successful add the list's own
  // reference keeps it valid.
  YSUndo* undo = record.get();
  // A refused record ends here, running its Release once.
  if (!list->addUndo(std::move(record)))
    return nullptr;
  return undo->handle();
}

void DVUndoSetData(DVUndo undo, void* data)
{
  if (undo)
    YSUndo::fromHandle(undo)->setUndoData(data);
}

void* DVUndoGetData(DVUndo undo)
{
  return undo ? YSUndo::fromHandle(undo)->undoData() : nullptr;
}

const char* DVUndoGetType(DVUndo undo)
{
  const _t_DVUndoHandler* handler = undo ? YSUndo::fromHandle(undo)->handler() : nullptr;
  return handler ? handler->type : nullptr;
}

DVDoc DVUndoGetDVDoc(DVUndo undo)
{
  return undo ? YSUndo::fromHandle(undo)->doc() : nullptr;
}

void DVDocClearUndos(DVDoc doc)
{
  if (YSDocUndoList* list = listOf(doc))
    list->clearUndos();
}

void DVDocBeginUndoOperation(DVDoc doc)
{
  if (YSDocUndoList* list = listOf(doc))
    list->beginUndoOperation();
}

void DVDocEndUndoOperation(DVDoc doc, DUText undoTitle, DUText redoTitle)
{
  if (YSDocUndoList* list = listOf(doc))
    list->endUndoOperation(undoTitle, redoTitle);
}

void DVDocPushUndo(DVDoc doc)
{
  if (YSDocUndoList* list = listOf(doc))
    list->pushUndo();
}

void DVDocPopUndo(DVDoc doc)
{
  if (YSDocUndoList* list = listOf(doc))
    list->popUndo();
}

DVUndo DVDocGetTopUndo(DVDoc)
{
  DVNotImplemented("DVDocGetTopUndo");
  return nullptr;
}

void DVDocGetTopUndoAndRedo(DVDoc, DVUndo*, DVUndo*)
{
  DVNotImplemented("DVDocGetTopUndoAndRedo");
}
