/*
 * Holds the registered authoring handlers in the shared global list and finds them by scanning it
 * from the start, so the earliest match wins. It also passes undo grouping on to hooks installed
 * separately, turning title keys into texts on the way. Lookups tolerate a list that does not
 * exist and simply find nothing.
 */
#include "DVAPI/DVAuthHandler.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/YSCommentTooltip.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/du.h>

#include <cstdlib>
#include <cstring>

namespace {

DVAuthUndoHooks gUndoHooks{};

YSPtrArray* handlers()
{
  return YSGlobalData::shared().avAuthHandlers();
}

DVAuthHandler handlerAt(std::size_t index)
{
  YSPtrArray* list = handlers();
  return list ? static_cast<DVAuthHandler>(list->pointerAtIndex(index)) : nullptr;
}

std::size_t handlerCount()
{
  YSPtrArray* list = handlers();
  return list ? list->count() : 0;
}

} // namespace

void DVAppRegisterAuthHandler(const _t_DVAuthHandler* handler)
{
  if (!handler || !handler->GetType || !handlers())
    return;
  const DUAtom type = handler->GetType();
  if (type == DU_ATOM_NULL || (handler->DoKeyDown && !handler->CanKeyDown) ||
      DVDocGetSelectionServerByType(type))
    return;
  // The record is copied in full, so the caller's own may go away after registering, but it must
  // be a complete structure. Lookups hand out pointers to this copy.
  auto* kept = static_cast<_t_DVAuthHandler*>(std::calloc(1, sizeof(_t_DVAuthHandler)));
  if (!kept)
    return;
  std::memcpy(kept, handler, sizeof *kept);
  handlers()->addPointer(kept);
}

DVAuthHandler DVAppGetAuthHandlerByType(DUAtom type)
{
  for (std::size_t i = 0; i < handlerCount(); ++i) {
    DVAuthHandler handler = handlerAt(i);
    if (handler && handler->GetType && handler->GetType() == type)
      return handler;
  }
  return nullptr;
}

// The handlers themselves decide through AcceptAnnot, not the type; when two would accept the
// annotation, the one registered first gets it.
DVAuthHandler DVAppGetAuthHandlerFromAnnot(DVDoc doc, DDAnnot annot, DUBool arranging)
{
  for (std::size_t i = 0; i < handlerCount(); ++i) {
    DVAuthHandler handler = handlerAt(i);
    if (handler && handler->AcceptAnnot && handler->AcceptAnnot(doc, annot, arranging))
      return handler;
  }
  return nullptr;
}

void DVRemoveAllTooltips(DVPageView view, intptr_t a, intptr_t b)
{
  // The shared comment tooltip is hidden first, whichever view is passed.
  if (YSCommentTooltip* tooltip = YSCurrentCommentTooltip())
    tooltip->hide();
  for (std::size_t i = 0; i < handlerCount(); ++i) {
    DVAuthHandler handler = handlerAt(i);
    if (handler && handler->RemoveTooltips)
      handler->RemoveTooltips(view, a, b);
  }
}

void DVAuthInstallUndoHooks(DVAuthUndoHooks hooks)
{
  gUndoHooks = hooks;
}

void DVAuthBeginUndo(DVDoc doc)
{
  if (gUndoHooks.begin)
    gUndoHooks.begin(doc);
}

void DVAuthEndUndo(DVDoc doc, const char* undoKey, const char* redoKey)
{
  if (!gUndoHooks.end)
    return;
  // These texts belong to this function and are destroyed once the hook returns, so the hook must
  // copy whatever it wants to keep. A null key passes a null text.
  DUText undo = undoKey ? ASTextFromString(LocalizedString::Lookup(undoKey)) : nullptr;
  DUText redo = redoKey ? ASTextFromString(LocalizedString::Lookup(redoKey)) : nullptr;
  gUndoHooks.end(doc, undo, redo);
  if (undo)
    DUTextDestroy(undo);
  if (redo)
    DUTextDestroy(redo);
}
