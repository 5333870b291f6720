// The guide overlay: the line of a guide being dragged.
#pragma once

#include "PageView/YSOverlayView.h"

class YSGuideView : public YSOverlayView {
  Q_OBJECT

public:
  explicit YSGuideView(YSPageView* pageView);

protected:
  void drawRect(const QRectF& dirty) override;
};
