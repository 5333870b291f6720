// Page-view events offered to the active tool of the page view's document.
// Clicks, keys and leaving run inside an engine exception frame: a raised
// error counts as not handled.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

DUBool DVToolDoClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks);
DUBool DVToolDoRightClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks);
DUBool DVToolDoKeyDown(DVPageView view, int32_t key, int32_t flags);
void DVToolDoLeave(DVPageView view);
DUBool DVToolAdjustCursor(DVPageView view, int32_t x, int32_t y);
