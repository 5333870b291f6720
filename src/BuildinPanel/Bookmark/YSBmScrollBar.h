// A scroll bar of the bookmark outline that draws from a shared pixmap
// cache while the pointer is away from it. The style fills the long groove
// and its outlines one scan line at a time, which costs the raster engine a
// hand-off to its worker threads for every shape; a panel shown again, or a
// second panel, shows the same picture.
#pragma once

#include <QScrollBar>

class YSBmScrollBar final : public QScrollBar {
  Q_OBJECT
public:
  explicit YSBmScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};
