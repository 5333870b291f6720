#include "DVAPI/DVAnnotHandler.h"

#include "DVAPI/DVDocView.h"
#include "DVAPI/YSGlobalData.h"
#include "PDF/NoThrow.h"

#include <cstdlib>
#include <cstring>

namespace {

YSPtrArray* handlers()
{
  return YSGlobalData::shared().avAnnotHandlers();
}

DVAnnotHandler handlerAt(std::size_t index)
{
  YSPtrArray* list = handlers();
  return list ? static_cast<DVAnnotHandler>(list->pointerAtIndex(index)) : nullptr;
}

std::size_t handlerCount()
{
  YSPtrArray* list = handlers();
  return list ? list->count() : 0;
}

// How many bytes of a caller's record may be read: an older-form record
// ends after its 208 bytes.
std::size_t readableSize(const _t_DVAnnotHandler* handler)
{
  return DVAnnotHandlerIsOlderForm(handler) ? kDVAnnotHandlerOlderFormSize
                                            : sizeof(_t_DVAnnotHandler);
}

} // namespace

void DVAppRegisterAnnotHandler(const _t_DVAnnotHandler* handler)
{
  if (!handler || !handlers())
    return;
  _t_DVAnnotHandler copy{};
  std::memcpy(&copy, handler, readableSize(handler));
  if (!copy.GetType)
    return;
  const DUAtom type = copy.GetType(const_cast<_t_DVAnnotHandler*>(handler));
  if (type == DU_ATOM_NULL)
    return;
  if (DVAnnotHandler kept = DVAppGetAnnotHandlerByName(type)) {
    std::memcpy(kept, &copy, sizeof copy);
    return;
  }
  auto* kept = static_cast<DVAnnotHandler>(std::calloc(1, sizeof(_t_DVAnnotHandler)));
  if (!kept)
    return;
  std::memcpy(kept, &copy, sizeof copy);
  handlers()->addPointer(kept);
}

void oldDVAppRegisterAnnotHandler(const _t_DVAnnotHandler* handler)
{
  DVAppRegisterAnnotHandler(handler);
}

DVAnnotHandler DVAppGetAnnotHandlerByName(DUAtom subtype)
{
  for (std::size_t i = 0; i < handlerCount(); ++i) {
    DVAnnotHandler handler = handlerAt(i);
    if (handler && handler->GetType && handler->GetType(handler) == subtype)
      return handler;
  }
  return nullptr;
}

void DVAppEnumAnnotHandlers(DVAnnotHandlerEnumProc proc, void* clientData)
{
  if (!proc)
    return;
  // The count is read again each step: a procedure may register more.
  for (std::size_t i = 0; i < handlerCount(); ++i) {
    DVAnnotHandler handler = handlerAt(i);
    if (handler && !proc(handler, clientData))
      return;
  }
}

DVAnnotHandler DVAnnotGetHandler(DDAnnot annot)
{
  const DUAtom subtype = nPDAnnotGetSubtype(annot);
  return subtype == DU_ATOM_NULL ? nullptr : DVAppGetAnnotHandlerByName(subtype);
}

void DVDocDoAnnotProperties(DVDoc doc, void*, DDAnnot annot)
{
  DVAnnotHandler handler = DVAnnotGetHandler(annot);
  if (!handler)
    return;
  if (!DVAnnotHandlerIsOlderForm(handler) && handler->DoPropertiesEx)
    handler->DoPropertiesEx(handler, annot, doc ? DVDocGetPageView(doc) : nullptr);
  else if (handler->DoProperties)
    handler->DoProperties(handler, annot, doc);
}
