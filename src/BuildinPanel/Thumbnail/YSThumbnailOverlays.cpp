/*
 * Paints three layers over the thumbnail grid as child widgets of the view. attach lays an overlay
 * over the whole view, so both share one coordinate system. Setting a band or box only stores the
 * rectangle; redisplay brings it to the screen. The selection layer stores nothing and asks its
 * parent view for pages and rectangles at each paint.
 */
#include "BuildinPanel/Thumbnail/YSThumbnailOverlays.h"

#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "UIUtil/YSColor.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

YSThumbnailOverlay::YSThumbnailOverlay(QWidget* parent) : QWidget(parent)
{
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void YSThumbnailOverlay::attach(YSThumbnailView* view)
{
  // The pan box does not override this, so its rectangle survives another attach.
  resetRect();
  if (parentWidget() != view)
    setParent(view);
  setGeometry(0, 0, view->width(), view->height());
  // Qt hides a widget when its parent changes, so it has to be shown again.
  show();
}

void YSThumbnailOverlay::redisplay()
{
  update();
}

void YSThumbnailSelectionView::paintEvent(QPaintEvent* event)
{
  const auto* view = qobject_cast<const YSThumbnailView*>(parentWidget());
  const YSThumbSelectionData* selection = view ? view->getThumbSelection() : nullptr;
  if (!selection)
    return;
  const QRectF dirty = event->rect();
  QPainterPath rings;
  // The image lies inside its ring rectangle, so odd-even filling leaves it open and colours only
  // the 3 units around it.
  rings.setFillRule(Qt::OddEvenFill);
  for (const int32_t page : *selection) {
    const QRectF cell = view->getThumbRect(page);
    const QRectF image = view->getPageRect(page);
    const QRectF ring = image.adjusted(-3, -3, 3, 3);
    if (!cell.adjusted(-2.5, -2.5, 2.5, 2.5).intersects(dirty) || !ring.intersects(dirty))
      continue;
    rings.addRect(ring);
    rings.addRect(image);
  }
  if (rings.isEmpty())
    return;
  QPainter painter(this);
  painter.fillPath(rings, palette().color(QPalette::Highlight));
}

void YSThumbnailTrackingView::paintEvent(QPaintEvent* event)
{
  if (rect_.isNull() || !rect_.intersects(event->rect()))
    return;
  QPainter painter(this);
  painter.setBrush(YSColor::dragingRectFillColor().resolve(this));
  painter.setPen(QPen(YSColor::dragingRectStrokeColor().resolve(this), 1));
  painter.drawRect(rect_);
}

void YSThumbnailTrackRectView::paintEvent(QPaintEvent* event)
{
  if (trackRect_.isEmpty() || !trackRect_.intersects(event->rect()))
    return;
  QPainter painter(this);
  painter.setPen(QPen(Qt::red, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(trackRect_);
  const QRectF& r = trackRect_;
  // The squares lie inside the frame: with a right edge at 100 they span 97 to 100.
  for (const QPointF& corner :
       {r.topLeft(), QPointF(r.left(), r.bottom() - 3), QPointF(r.right() - 3, r.top()),
        QPointF(r.right() - 3, r.bottom() - 3)})
    painter.fillRect(QRectF(corner, QSizeF(3, 3)), Qt::red);
}
