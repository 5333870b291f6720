/*
 * Hands each repaint to a plug-in's procedure, with the dirty area clipped to the view; without a
 * procedure nothing is drawn.
 */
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
  const QRectF area = dirty & viewBounds();
  const _t_DVViewRectD clipped{area.x(), area.y(), area.width(), area.height()};
  proc_(DVPageViewFromImpl(pageView()), this, &clipped, data_);
}
