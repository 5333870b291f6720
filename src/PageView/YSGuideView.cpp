/*
 * Paints the overlay by handing its whole bounds, not the dirty rectangle, to the page view.
 */
#include "PageView/YSGuideView.h"

#include "PageView/YSPageView.h"

YSGuideView::YSGuideView(YSPageView* pageView) : YSOverlayView(pageView) {}

void YSGuideView::drawRect(const QRectF&)
{
  if (YSPageView* view = pageView())
    view->drawGuidesTrackRect(viewBounds());
}
