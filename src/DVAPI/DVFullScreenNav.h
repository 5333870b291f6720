// Page turning while a page view is shown full screen: hooks that the page
// view calls before its own key, right-button and scroll-wheel handling.
// Each answers whether it used the event; outside full screen none does.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// Key 29 (right arrow) turns forward, 28 (left arrow) back.
DUBool PageViewPrivate_FullScreenOnKeyDown(DVPageView view, int16_t key, uint32_t flags);
// With FullScreenClick on and the hand tool active: one page back.
DUBool PageViewPrivate_FullScreenOnRButtonDown(DVPageView view, uint32_t flags, double x, double y);
// With FullScreenLoop on: past either end of the document to the other.
DUBool PageViewPrivate_FullScreenOnMouseWheel(DVPageView view, double deltaY);
DUBool PageViewPrivate_FullScreenAdjustCursor();
// Forward one page, or two where pages show side by side.
void FullScreenNext_Execute(DVPageView view);
// Back one page in every layout mode.
void FullScreenPrev_Execute(DVPageView view);
int32_t GetFullScreenPageOffset(DVPageView view);
