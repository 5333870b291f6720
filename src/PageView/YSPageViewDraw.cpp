// Painting the page view: the background and a white rectangle per page,
// over which the page images go. Nothing renders here: imagery comes from
// the renderer's caches.
#include "PageView/YSPageView.h"

#include "PageView/YSCurrentPainter.h"
#include "PageView/YSPageLayout.h"

#include <QPaintEvent>
#include <QPainter>

void YSPageView::paintEvent(QPaintEvent* event)
{
  QPainter painter(viewport());
  painter.translate(-origin_);
  const QRectF dirty = QRectF(event->rect()).translated(origin_);
  YSPainterScope scope(&painter);
  drawRect(painter, dirty);
}

void YSPageView::drawRect(QPainter& painter, const QRectF& dirty)
{
  painter.fillRect(dirty, backgroundColor());
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout || layout->numPages() == 0)
    return;
  int64_t first = 0, last = layout->numPages() - 1;
  if (layout->isPageMode()) {
    first = std::max<int64_t>(layout->firstVisiblePage, 0);
    last = std::min(layout->lastVisiblePage, layout->numPages() - 1);
  }
  for (int64_t page = first; page <= last; ++page) {
    const QRectF r = layout->getPageRect(page);
    if (!r.intersects(dirty))
      continue;
    painter.fillRect(r, Qt::white);
    drawPageContent(painter, page, r & dirty);
  }
}
