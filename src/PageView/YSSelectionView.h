// The selection overlay: the document's current selection drawn through
// its selection server, page by page.
#pragma once

#include "PageView/YSOverlayView.h"

class YSSelectionView : public YSOverlayView {
  Q_OBJECT

public:
  explicit YSSelectionView(YSPageView* pageView);

protected:
  void drawRect(const QRectF& dirty) override;
};
