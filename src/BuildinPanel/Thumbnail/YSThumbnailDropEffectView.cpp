/*
 * Stores the insertion bar's rectangle and paints it, each change repainting just the area around
 * the old and new bars.
 */
#include "BuildinPanel/Thumbnail/YSThumbnailDropEffectView.h"

#include <QPaintEvent>
#include <QPainter>

void YSThumbnailDropEffectView::setBarRect(const QRectF& rect)
{
  if (rect == rect_)
    return;
  // The old bar and the new one.
  const QRect dirty = rect_.toAlignedRect().united(rect.toAlignedRect());
  // A null rectangle adds nothing to that union.
  rect_ = rect;
  update(dirty.adjusted(-1, -1, 1, 1));
}

void YSThumbnailDropEffectView::paintEvent(QPaintEvent* event)
{
  if (rect_.isNull() || !rect_.intersects(event->rect()))
    return;
  QPainter painter(this);
  painter.fillRect(rect_, palette().color(QPalette::Highlight));
}
