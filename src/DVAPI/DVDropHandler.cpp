/*
 * Keeps heap copies of plug-in drop records in the shared pointer array and searches it from index
 * 0, so the earliest registered match wins. The array is fetched again at each use and may be
 * null, which counts as an empty list.
 */
#include "DVAPI/DVDropHandler.h"

#include "Common/EngineFrame.h"
#include "DVAPI/YSGlobalData.h"

#include <cstdlib>
#include <cstring>

namespace {

YSPtrArray* handlers()
{
  return YSGlobalData::shared().avDropHandlers();
}

DVDropHandler keptAt(std::size_t index)
{
  return static_cast<DVDropHandler>(handlers()->pointerAtIndex(index));
}

} // namespace

void DVAppRegisterDropHandler(const _t_DVDropHandler* handler)
{
  if (!handler || !handler->GetType || !handlers())
    return;
  if (DVAppGetDropHandlerByType(handler->GetType()))
    return;
  auto* kept = static_cast<DVDropHandler>(std::malloc(sizeof(_t_DVDropHandler)));
  if (!kept)
    return;
  // The copy lets the caller's record go away; the procedures it points to must stay loaded.
  std::memcpy(kept, handler, sizeof *kept);
  handlers()->addPointer(kept);
}

DVDropHandler DVAppGetDropHandlerByType(uint32_t type)
{
  for (std::size_t i = 0; handlers() && i < handlers()->count(); ++i) {
    DVDropHandler kept = keptAt(i);
    if (kept && kept->GetType && kept->GetType() == type)
      return kept;
  }
  return nullptr;
}

DVDropHandler DVGetDropHanderFromPasteboard(DVDoc doc, const QMimeData* pasteboard,
                                            _t_DVDropData* data)
{
  DVDropHandler accepting = nullptr;
  // Plug-in procedures run inside the engine frame. If one raises, the answer is null, though data
  // may already have been written to.
  const bool ran = CallInEngineFrame([&] {
    for (std::size_t i = 0; handlers() && i < handlers()->count() && !accepting; ++i) {
      DVDropHandler kept = keptAt(i);
      if (kept && kept->CanAccept && kept->CanAccept(doc, pasteboard, data))
        accepting = kept;
    }
  });
  return ran ? accepting : nullptr;
}

const char* DVDropGetFormat()
{
  return nullptr;
}
