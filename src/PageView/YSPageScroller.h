// The page view's vertical scroll bar: keeps the part a mouse press hit
// until the button is released, for the paged modes' scrolling rules.
#pragma once

#include <QScrollBar>

class YSPageScroller : public QScrollBar {
  Q_OBJECT

public:
  explicit YSPageScroller(QWidget* parent = nullptr);
  // 0 none, 1 the page-up area, 2 the knob, 3 the page-down area.
  int hitPart() const { return hitPart_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int hitPart_ = 0;
};
