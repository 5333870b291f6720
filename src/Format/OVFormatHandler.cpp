/*
 * Keeps heap copies of the handler records in the pointer array shared through YSGlobalData and
 * finds them by asking each record for its type. Registration goes through the same lookup, so a
 * type that is already there is updated instead of added twice.
 */
#include "Format/OVFormatHandler.h"

#include "DVAPI/YSGlobalData.h"

#include <cstdlib>
#include <cstring>

namespace {

const int32_t kNoFormatType = -1;

YSPtrArray* formatHandlers()
{
  return YSGlobalData::shared().formatHandlers();
}

} // namespace

void OVAppRegisterFormatHandler(const _t_OVFormatHandler* handler)
{
  if (!handler || !handler->GetType)
    return;
  const int32_t type = handler->GetType(const_cast<_t_OVFormatHandler*>(handler));
  if (type == kNoFormatType)
    return;
  if (_t_OVFormatHandler* kept = OVAppGetFormatHandlerByType(type)) {
    std::memcpy(kept, handler, sizeof *kept);
    return;
  }
  auto* kept = static_cast<_t_OVFormatHandler*>(std::malloc(sizeof(_t_OVFormatHandler)));
  if (!kept)
    return;
  std::memcpy(kept, handler, sizeof *kept);
  formatHandlers()->addPointer(kept);
}

_t_OVFormatHandler* OVAppGetFormatHandlerByType(int32_t type)
{
  YSPtrArray* kept = formatHandlers();
  for (std::size_t i = 0; i < kept->count(); ++i) {
    // The type is not stored beside the record, so each lookup runs the handlers' own GetType
    // until one matches.
    auto* handler = static_cast<_t_OVFormatHandler*>(kept->pointerAtIndex(i));
    if (handler && handler->GetType && handler->GetType(handler) == type)
      return handler;
  }
  return nullptr;
}

int32_t OVFormatHandlerGetType(_t_OVFormatHandler* handler)
{
  if (!handler || !handler->GetType)
    return kNoFormatType;
  return handler->GetType(handler);
}
