/*
 * Each repaint hands the view, its bounds and the caller's data pointer to the set procedure, if
 * any.
 */
#include "PageView/YSTrackView.h"

YSTrackView::YSTrackView(YSPageView* pageView) : YSOverlayView(pageView) {}

YSTrackView::~YSTrackView()
{
  proc_ = nullptr;
  data_ = nullptr;
}

void YSTrackView::drawRect(const QRectF&)
{
  if (!proc_)
    return;
  const QRectF b = viewBounds();
  const _t_DVViewRectD bounds{b.x(), b.y(), b.width(), b.height()};
  proc_(this, &bounds, data_);
}
