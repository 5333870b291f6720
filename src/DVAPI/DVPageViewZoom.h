// The zoom-step table and the one-step zoom of page views, shared by the
// zoom tools, the zoom menus and the loupe.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

// Zoom factors, largest first (1.0 is 100 per cent). The one-step zoom uses
// the first kZoomStepCount; the last entry is for lists only.
inline constexpr int kZoomRatioCount = 16;
inline constexpr int kZoomStepCount = 15;
extern const float g_fZoomRatio[kZoomRatioCount];

// A table entry as the page view's 16.16 zoom; 0 out of range. Every
// comparison with a page view's zoom is made in this form.
DUFixed ZoomRatioFixed(int index);

// Below 64.0 and above 0.0625.
DUBool DVPageViewCanZoomIn(DVPageView view);
DUBool DVPageViewCanZoomOut(DVPageView view);
// To the nearest step strictly above (below) the current zoom; nothing
// past the ends of the steps.
void DVPageViewZoomIn(DVPageView view);
void DVPageViewZoomOut(DVPageView view);
