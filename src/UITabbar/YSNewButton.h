// The plus button after the last tab, which opens a new blank document.
#pragma once

#include "UITabbar/YSTabGlyphButton.h"

class YSNewButton : public YSTabGlyphButton {
  Q_OBJECT

public:
  explicit YSNewButton(const QSizeF& size, QWidget* parent = nullptr);
  ~YSNewButton() override;

  // The two arms of the plus, for its size: centred, each as long as 0.45
  // of the shorter side.
  static QLineF horizontalArm(const QRectF& bounds);
  static QLineF verticalArm(const QRectF& bounds);

protected:
  void paintEvent(QPaintEvent* event) override;
};
