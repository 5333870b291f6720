/*
 * Steps a page view's zoom through a descending table, comparing in fixed point so that stepping
 * and the can-zoom tests agree at the limits.
 */
#include "DVAPI/DVPageViewZoom.h"

#include "DVAPI/DVPageViewNav.h"

#include <folvane/du.h>

const float g_fZoomRatio[kZoomRatioCount] = {64.0f,  32.0f,   16.0f,   8.0f,  4.0f, 2.0f,
                                             1.5f,   1.25f,   1.0f,    0.75f, 0.5f, 0.25f,
                                             0.125f, 0.0833f, 0.0625f, 0.01f};

DUFixed ZoomRatioFixed(int index)
{
  if (index < 0 || index >= kZoomRatioCount)
    return 0;
  return FloatToDUFixed(static_cast<double>(g_fZoomRatio[index]));
}

DUBool DVPageViewCanZoomIn(DVPageView view)
{
  return view && DVPageViewGetZoom(view) < ZoomRatioFixed(0);
}

DUBool DVPageViewCanZoomOut(DVPageView view)
{
  return view && DVPageViewGetZoom(view) > ZoomRatioFixed(kZoomStepCount - 1);
}

void DVPageViewZoomIn(DVPageView view)
{
  if (!view)
    return;
  const DUFixed zoom = DVPageViewGetZoom(view);
  // Smallest step first, so the first larger one is the nearest: from 1.1 the scan passes 1.0 and
  // takes 1.25.
  for (int i = kZoomStepCount - 1; i >= 0; --i) {
    if (ZoomRatioFixed(i) > zoom) {
      DVPageViewZoomTo(view, 0, ZoomRatioFixed(i));
      return;
    }
  }
}

void DVPageViewZoomOut(DVPageView view)
{
  if (!view)
    return;
  const DUFixed zoom = DVPageViewGetZoom(view);
  // Largest step first, so from 1.1 it takes 1.0; at 0.0625 no step is smaller and the zoom stays.
  for (int i = 0; i < kZoomStepCount; ++i) {
    if (ZoomRatioFixed(i) < zoom) {
      DVPageViewZoomTo(view, 0, ZoomRatioFixed(i));
      return;
    }
  }
}
