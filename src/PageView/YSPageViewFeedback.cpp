// Feedback drawing for tools, selection servers and annotation handlers
// (into the current painter, in the draw colour), and invalidation.
#include "PageView/YSPageView.h"

#include "PageView/YSCurrentPainter.h"
#include "PageView/YSFeedbackGeometry.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSSelectionView.h"

#include <folvane/du.h>

#include <QPainter>
#include <QPen>
#include <QVector>

#include <cmath>

namespace {

// Shapes given in device coordinates are converted to view rectangles and painted with whatever
// painter is current; with none, the drawing methods do nothing. Without a layout the rectangle is
// empty and fills nothing. The invalidating methods work the other way round: they cancel pending
// drawing, drop the cached picture and only then ask for a repaint, so that the repaint finds no
// stale content. The selection has a view of its own and is refreshed separately.
QRectF viewRectOf(const YSPageLayout* layout, const DVRect& rect)
{
  return layout ? layout->deviceRectToView(&rect) : QRectF();
}

} // namespace

void YSPageView::paintFeedbackRect(const QRectF& view, const QColor& color)
{
  if (QPainter* p = YSCurrentPainter())
    p->fillRect(view, color);
}

void YSPageView::drawAVRect(const DVRect& rect)
{
  paintFeedbackRect(viewRectOf(pageLayout_.get(), rect), clrDraw_);
}

// Drawn although the other invert entries draw nothing: a link whose
// highlight mode is Invert shows its press through it, as the file asks.
void YSPageView::invertRect(const DVRect& rect)
{
  QPainter* p = YSCurrentPainter();
  if (!p)
    return;
  p->save();
  // White has every colour bit set, so XOR flips each channel: red (255,0,0) turns to cyan
  // (0,255,255), and the same call again brings red back. The restore keeps this mode from later
  // drawing.
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p->fillRect(viewRectOf(pageLayout_.get(), rect), Qt::white);
  p->restore();
}

void YSPageView::drawRectOutline(const DVRect& rect, int32_t lineWidth, const DUFixed* dashArray,
                                 int32_t arrayLen)
{
  QPainter* p = YSCurrentPainter();
  if (!p)
    return;
  const double scale = scaleFactor();
  const YSOutlineGeometry g =
      outlineGeometry(viewRectOf(pageLayout_.get(), rect), lineWidth, scale);
  p->save();
  QPen pen(clrDraw_);
  pen.setWidthF(g.width);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(Qt::FlatCap);
  // The width test also guards the division by g.width below.
  if (dashArray && arrayLen > 0 && g.width > 0) {
    // Qt measures dashes in pen widths.
    QVector<qreal> pattern;
    // The upper 16 bits of the fixed number are its whole part; a fraction is dropped. A dash of 6
    // at scale 2 and pen width 1 gives 6 / 2 / 1 = 3 pen widths.
    for (int32_t i = 0; i < arrayLen; ++i)
      pattern << double(dashArray[i] >> 16) / scale / g.width;
    pen.setDashPattern(pattern);
    pen.setDashOffset(0);
  }
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  p->drawRect(g.rect);
  p->restore();
}

void YSPageView::drawRectHandles(const DVRect& rect, bool midPoints, int32_t lineWidth)
{
  for (const DVRect& square : handleSquares(rect, midPoints, lineWidth))
    drawAVRect(square);
}

void YSPageView::drawRectOutlineWithHandles(const DVRect& rect, bool midPoints, bool thin,
                                            const DUFixed* dashArray, int32_t arrayLen)
{
  // The outline and the handles have to get the same width, and the handles are drawn last so that
  // they lie on top.
  const int32_t width = thin ? 1 : 2;
  drawRectOutline(rect, width, dashArray, arrayLen);
  drawRectHandles(rect, midPoints, width);
}

void YSPageView::ghostRectOutline(const DVRect& rect)
{
  QPainter* p = YSCurrentPainter();
  if (!p)
    return;
  // At scale 2 this is 0.5 view units, which comes out as one pixel again.
  const double onePixel = 1.0 / scaleFactor();
  p->save();
  QPen pen(Qt::black);
  pen.setWidthF(onePixel);
  // One pixel on, one off: in pen widths that is 1, 1.
  pen.setDashPattern({1.0, 1.0});
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  p->drawRect(viewRectOf(pageLayout_.get(), rect));
  p->restore();
}

void YSPageView::insetRect(const DVRect& rect, bool down)
{
  if (!YSCurrentPainter())
    return;
  const YSBevelStrips s = bevelStrips(viewRectOf(pageLayout_.get(), rect));
  // Light falls from the top left: a pressed rectangle has dark top and left edges and light right
  // and bottom ones, a raised one the reverse.
  const QColor a = down ? Qt::black : Qt::white;
  const QColor b = down ? Qt::white : Qt::black;
  paintFeedbackRect(s.top, a);
  paintFeedbackRect(s.left, a);
  paintFeedbackRect(s.right, b);
  paintFeedbackRect(s.bottom, b);
}

void YSPageView::invalidateRect(const DVRect* rect)
{
  // Requests made while inDrawTimer_ is set are dropped whole. invalidateViewRect makes no such
  // test.
  if (inDrawTimer_)
    return;
  if (rect) {
    const QRectF view = viewRectOf(pageLayout_.get(), *rect);
    cancelDrawInRect(view);
    invalidateDrawCache(view);
    setNeedsDisplayInRect(view);
  } else {
    cancelDraw();
    invalidateDrawCache();
    viewport()->update();
  }
}

void YSPageView::invalidateViewRect(const _t_DURealRect* rect)
{
  if (!rect) {
    cancelDraw();
    invalidateDrawCache();
    viewport()->update();
    return;
  }
  // QRectF takes a width and a height, not the far edges: left 10 and right 50 become a width of
  // 40.
  const QRectF view(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  cancelDrawInRect(view);
  invalidateDrawCache(view);
  setNeedsDisplayInRect(view);
}

void YSPageView::invalidateSelection(const DVRect* rect)
{
  if (!selectionView_ || selectionView_->pageView() != this)
    return;
  if (!rect) {
    selectionView_->update();
    return;
  }
  // The overlay counts from the visible corner, so a left of 130 with the client area at 100
  // becomes 30. toAlignedRect rounds outwards, which keeps partly covered pixels in the update.
  const QRectF r = viewRectOf(pageLayout_.get(), *rect).translated(-clientRect().topLeft());
  selectionView_->update(r.toAlignedRect());
}

void YSPageView::display()
{
  // Paints at once, where update() would wait for the event loop.
  viewport()->repaint();
}
