// The insertion bar of the thumbnail view while pages are dragged over it.
#pragma once

#include "BuildinPanel/Thumbnail/YSThumbnailOverlays.h"

#include <QRectF>

class YSThumbnailDropEffectView final : public YSThumbnailOverlay {
  Q_OBJECT
public:
  using YSThumbnailOverlay::YSThumbnailOverlay;
  // Null: no bar.
  QRectF barRect() const { return rect_; }
  void setBarRect(const QRectF& rect);

protected:
  void resetRect() override { rect_ = QRectF(); }
  void paintEvent(QPaintEvent* event) override;

private:
  QRectF rect_;
};
