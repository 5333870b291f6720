/*
 * Shows one rendered document page with a crop rectangle over it and lets the mouse change that
 * rectangle. Both the page rectangle and the crop rectangle are in view coordinates, so a resize
 * has to map the crop from the old page rectangle to the new one. A left press stores the zone
 * under the pointer, moves with the button held pass that zone to drag, which clamps to the page
 * and emits marginsDragged, and the release stores 9, the value for no drag.
 */
#include "BuildinPanel/Thumbnail/YSCropPreviewView.h"

#include "BuildinPanel/Thumbnail/YSAcquiredPage.h"
#include "BuildinPanel/Thumbnail/YSPreviewWindowController.h"
#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/RealMatrix.h"
#include "Common/RectHitTest.h"
#include "DVAPI/DVSysCursor.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kBand = 3;

} // namespace

YSCropPreviewView::YSCropPreviewView(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("preview"));
  setMinimumSize(220, 260);
  // Without tracking, Qt sends move events only while a button is held, and the cursor would not
  // follow the zones on hover.
  setMouseTracking(true);
  // A plain QWidget takes no focus; a click must give it for keyPressEvent to be called during a
  // drag.
  setFocusPolicy(Qt::ClickFocus);
}

void YSCropPreviewView::setPreviewPage(DDDoc doc, int32_t pageNum, int16_t viewRotate)
{
  if (doc == pdDoc_ && pageNum == pageNum_ && viewRotate == viewRotate_)
    return;
  pdDoc_ = doc;
  pageNum_ = pageNum;
  viewRotate_ = viewRotate;
  renderPage();
  cropRect_ = QRectF();
  update();
}

void YSCropPreviewView::renderPage()
{
  // The size is computed in device pixels and divided back for pageRect_. A view 220 wide at ratio
  // 2 allows 440 - 2 = 438 pixels, which is 219 view units.
  const double scale = window() && window()->windowHandle() ? devicePixelRatioF() : 1.0;
  image_ = DrawPageImage(pdDoc_, pageNum_, viewRotate_, int32_t(std::floor(width() * scale)) - 2,
                         int32_t(std::floor(height() * scale)) - 2);
  if (image_.isNull()) {
    pageRect_ = QRectF();
    return;
  }
  image_.setDevicePixelRatio(scale);
  pageRect_ = QRectF(QPointF(), QSizeF(image_.size()) / scale);
  pageRect_.moveCenter(QRectF(rect()).center());
}

void YSCropPreviewView::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  if (pageRect_.isEmpty())
    return;
  // The page is fitted to the new size; the crop rectangle keeps its place
  // on the page.
  const QRectF old = pageRect_;
  renderPage();
  if (cropRect_.isEmpty() || pageRect_.isEmpty())
    return;
  // The old page rectangle was checked as not empty, so the divisions hold. With the page going
  // from left 10, width 200 to left 20, width 400, a crop left of 60 becomes 20 + 50 * 2 = 120.
  const double sx = pageRect_.width() / old.width();
  const double sy = pageRect_.height() / old.height();
  cropRect_ = QRectF(pageRect_.left() + (cropRect_.left() - old.left()) * sx,
                     pageRect_.top() + (cropRect_.top() - old.top()) * sy, cropRect_.width() * sx,
                     cropRect_.height() * sy);
}

// Emits no marginsDragged, so an owner may call it from its handler of that signal without
// starting a loop.
void YSCropPreviewView::setCropRect(const QRectF& rect)
{
  if (rect == cropRect_)
    return;
  cropRect_ = rect;
  update();
}

void YSCropPreviewView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  if (!image_.isNull() && !pageRect_.isEmpty())
    painter.drawImage(pageRect_, image_);
  if (!cropRect_.isEmpty()) {
    painter.setPen(QPen(Qt::blue, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cropRect_);
  }
}

int32_t YSCropPreviewView::zoneAt(const QPointF& pt) const
{
  return HitTestEx(true, kBand, pt, cropRect_);
}

void YSCropPreviewView::dragLeft(const QPointF& pt)
{
  // The page edge is applied last and wins. With the page's left at 10 and the crop's right at
  // 100, a pointer at 150 gives 99 and one at 3 gives 10.
  cropRect_.setLeft(std::max(std::min(pt.x(), cropRect_.right() - 1), pageRect_.left()));
}

void YSCropPreviewView::dragRight(const QPointF& pt)
{
  cropRect_.setRight(std::min(std::max(pt.x(), cropRect_.left() + 1), pageRect_.right()));
}

void YSCropPreviewView::dragTop(const QPointF& pt)
{
  cropRect_.setTop(std::max(std::min(pt.y(), cropRect_.bottom() - 1), pageRect_.top()));
}

void YSCropPreviewView::dragBottom(const QPointF& pt)
{
  cropRect_.setBottom(std::min(std::max(pt.y(), cropRect_.top() + 1), pageRect_.bottom()));
}

void YSCropPreviewView::dragMove(const QPointF& ptNew, const QPointF& ptOld)
{
  // The size never changes here. On a page from 0 to 200, a rectangle from 150 to 190 moved by 30
  // would reach 220 and is put at 160 to 200.
  QRectF r = cropRect_.translated(ptNew - ptOld);
  // Left, then bottom, then right, then top: a rectangle larger than the
  // page ends aligned to its right and top.
  if (r.left() < pageRect_.left())
    r.moveLeft(pageRect_.left());
  if (r.bottom() > pageRect_.bottom())
    r.moveBottom(pageRect_.bottom());
  if (r.right() > pageRect_.right())
    r.moveRight(pageRect_.right());
  if (r.top() < pageRect_.top())
    r.moveTop(pageRect_.top());
  cropRect_ = r;
}

void YSCropPreviewView::drag(int32_t zone, const QPointF& ptNew, const QPointF& ptOld)
{
  switch (zone) {
  case 0:
    dragLeft(ptNew);
    break;
  case 1:
    dragTop(ptNew);
    break;
  case 2:
    dragRight(ptNew);
    break;
  case 3:
    dragBottom(ptNew);
    break;
  case 4:
    dragTop(ptNew);
    dragLeft(ptNew);
    break;
  case 5:
    dragTop(ptNew);
    dragRight(ptNew);
    break;
  case 6:
    dragBottom(ptNew);
    dragLeft(ptNew);
    break;
  case 7:
    dragBottom(ptNew);
    dragRight(ptNew);
    break;
  case 8:
    dragMove(ptNew, ptOld);
    break;
  default:
    return;
  }
  update();
  // Sent after cropRect_ is updated, so a listener reads the new rectangle; an unknown zone
  // returns earlier and sends nothing.
  emit marginsDragged();
}

void YSCropPreviewView::mousePressEvent(QMouseEvent* event)
{
  dragZone_ = 9;
  if (event->button() != Qt::LeftButton || !bDragEnabled_)
    return;
  dragZone_ = zoneAt(event->position());
  lastPoint_ = event->position();
}

void YSCropPreviewView::mouseMoveEvent(QMouseEvent* event)
{
  const QPointF pt = event->position();
  if ((event->buttons() & Qt::LeftButton) && dragZone_ != 9) {
    drag(dragZone_, pt, lastPoint_);
    // dragMove works on the difference between two events, so the last point must advance with
    // each step or the distance would be added again.
    lastPoint_ = pt;
    return;
  }
  unsetCursor();
  // The zone's standard cursor, set on this view alone so that leaving it
  // gives the dialog's own back.
  if (bDragEnabled_ && pageRect_.contains(pt))
    setCursor(*DVCursorToQCursor(DVSysGetStandardCursor(GetCursorId(zoneAt(pt)))));
}

void YSCropPreviewView::mouseReleaseEvent(QMouseEvent*)
{
  dragZone_ = 9;
}

void YSCropPreviewView::keyPressEvent(QKeyEvent* event)
{
  if (dragZone_ != 9) {
    QApplication::beep();
    return;
  }
  QWidget::keyPressEvent(event);
}
