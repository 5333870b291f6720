// Small helpers the built-in tools share: standard cursors and the page
// view's answers under the mouse.
#pragma once

#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVSysCursor.h"

#include <cstdint>

inline constexpr int32_t kToolCursorOpenHand = 1002;
inline constexpr int32_t kToolCursorClosedHand = 1012;

inline void ToolSetStandardCursor(int32_t number)
{
  DVSysSetCursor(DVSysGetStandardCursor(number));
}

inline bool ToolWebLinkAtPoint(DVPageView view, int32_t x, int32_t y)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->isWebLinkAtPoint(x, y);
}
