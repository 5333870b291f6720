// The overlay in which the text caret blinks; it draws through its page
// view, and only on screen.
#pragma once

#include "PageView/YSOverlayView.h"

class YSCaretView : public YSOverlayView {
  Q_OBJECT

public:
  explicit YSCaretView(YSPageView* pageView);
  // Half the blink period.
  static constexpr double kBlinkInterval = 0.5;

protected:
  void drawRect(const QRectF& dirty) override;
};
