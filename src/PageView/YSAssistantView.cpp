#include "PageView/YSAssistantView.h"

#include "PageView/YSPageView.h"

YSAssistantView::YSAssistantView(YSPageView* pageView) : YSOverlayView(pageView) {}

YSAssistantView::~YSAssistantView()
{
  proc_ = nullptr;
  data_ = nullptr;
}

void YSAssistantView::drawRect(const QRectF& dirty)
{
  if (!proc_)
    return;
  const _t_DVViewRectD rect{dirty.x(), dirty.y(), dirty.width(), dirty.height()};
  proc_(DVPageViewFromImpl(pageView()), &rect, data_);
}
