/*
 * Converts between the overlay's own coordinates, which start at (0, 0), and view points, which
 * start at the page view's client origin, and hands subclasses a painter and dirty rectangle in
 * view points.
 */
#include "PageView/YSOverlayView.h"

#include "PageView/YSCurrentPainter.h"
#include "PageView/YSPageView.h"

#include <QPaintEvent>
#include <QPainter>

YSOverlayView::YSOverlayView(YSPageView* pageView) : QWidget(pageView->viewport())
{
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(pageView->viewport()->rect());
}

YSPageView* YSOverlayView::pageView() const
{
  QWidget* viewport = parentWidget();
  return viewport ? qobject_cast<YSPageView*>(viewport->parentWidget()) : nullptr;
}

QRectF YSOverlayView::viewBounds() const
{
  const YSPageView* view = pageView();
  const QPointF origin = view ? view->clientRect().topLeft() : QPointF();
  return QRectF(origin, QSizeF(size()));
}

void YSOverlayView::paintEvent(QPaintEvent* event)
{
  YSPageView* view = pageView();
  if (!view || view->isExporting())
    return;
  QPainter painter(this);
  const QPointF origin = view->clientRect().topLeft();
  // With the client origin at (0, 500), view point y 520 is painted at widget y 20.
  painter.translate(-origin);
  const QRectF dirty = QRectF(event->rect()).translated(origin) & viewBounds();
  YSPainterScope scope(&painter);
  drawRect(dirty);
}
