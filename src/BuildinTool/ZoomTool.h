// The zoom tools: zoom in ("ZoomIn") and out ("ZoomOut") by a click or a
// dragged rectangle, and the dynamic zoom ("ZoomDynamic") while dragging.
#pragma once

#include <folvane/notify.h>

#include <cstdint>

void RegisterZoomInTool();
void RegisterZoomOutTool();
void RegisterZoomDynamicTool();

// Directions of ZoomToolCommon.
inline constexpr int32_t kZoomToolOut = 0;
inline constexpr int32_t kZoomToolIn = 1;

// The click-and-drag zoom of the zoom-in and zoom-out tools: one step about
// the press point for a click, else so that the dragged rectangle fills
// the view. The Command flag reverses the direction.
void ZoomToolCommon(DVPageView view, int32_t x, int32_t y, int32_t direction, int32_t flags);

// Pops the zoom short-cut menu at a device point of the page view. Bound at
// start-up by the menus; without it a right click shows nothing.
using ZoomToolMenuProc = void (*)(DVPageView view, int32_t x, int32_t y);
// Answers the previous one.
ZoomToolMenuProc ZoomToolSetMenuProc(ZoomToolMenuProc proc);
