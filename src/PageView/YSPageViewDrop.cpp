// The page view as a drop target: every drag goes to the drop handlers
// that plug-ins register; the view tracks the page under the mouse, draws
// the handler's feedback in an overlay and hands the drop over.
#include "PageView/YSPageView.h"

#include "DVAPI/DVDropHandler.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSDragTokens.h"
#include "PageView/YSLogicalPageScope.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSTrackView.h"
#include "UIUtil/YSColor.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>

namespace {

// In dropData.handlerType this means that no drag is in hand; the drag methods test it before they
// call a handler.
constexpr uint32_t kNoHandler = uint32_t(-1);

// The handler's feedback rectangle at the page under the point.
void trackDrop(YSPageView& view, DVDropHandler handler, QPointF point)
{
  // Reset first, so that a point outside the pages leaves no feedback from the last position.
  view.draggingPageNum = -1;
  view.dropRect = QRectF();
  YSPageLayout* layout = view.getPageLayout();
  const int64_t page = layout ? layout->getPageAtPoint(point) : -1;
  if (page < 0)
    return;
  // The point, the handler's call and the returned rectangle are all converted inside this scope,
  // so they refer to the same page.
  YSLogicalPageScope scope(layout, page);
  int32_t x = 0, y = 0;
  layout->viewPointToDevice(point, &x, &y);
  DVRect rect{0, 0, 0, 0};
  handler->GetFeedbackRect(view.handle(), &view.dropData, x, y, &rect);
  view.draggingPageNum = page;
  view.draggingLocation = _t_DVPoint{x, y};
  view.dropRect = layout->deviceRectToView(&rect);
}

// The data pointer is the view that draggingEntered handed to draggingBegin.
void drawDropFeedback(void*, const _t_DVViewRectD* bounds, void* data)
{
  if (bounds)
    static_cast<YSPageView*>(data)->drawDragEffect(
        QRectF(bounds->x, bounds->y, bounds->width, bounds->height));
}

} // namespace

// ---- platform events ----

void YSPageView::dragEnterEvent(QDragEnterEvent* event)
{
  // The organiser takes every drag before the drop handlers.
  if (assemblyView_ && assemblyView_->dragEnter(event))
    return;
  const QPointF point = toView(event->position());
  const Qt::DropAction action =
      draggingEntered(event->mimeData(), YSDragTokens::fromThisProcess(event), point);
  // Qt sends no moves after an ignored enter, so a drag without a handler ends here for this view.
  if (dropData.handlerType == kNoHandler) {
    event->ignore();
    return;
  }
  // Accepted so that moves follow; the move answers whether it may drop.
  event->setDropAction(action == Qt::IgnoreAction ? Qt::IgnoreAction : Qt::CopyAction);
  event->accept();
}

void YSPageView::dragMoveEvent(QDragMoveEvent* event)
{
  if (assemblyView_ && assemblyView_->dragMove(event, toView(event->position())))
    return;
  if (draggingUpdated(toView(event->position())) == Qt::CopyAction) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    // This refuses only the present position; a later move may be accepted.
    event->ignore();
  }
}

void YSPageView::dragLeaveEvent(QDragLeaveEvent* event)
{
  if (assemblyView_) {
    assemblyView_->dragLeave();
    event->accept();
    return;
  }
  draggingExited();
  event->accept();
}

void YSPageView::dropEvent(QDropEvent* event)
{
  if (assemblyView_ && assemblyView_->drop(event, toView(event->position())))
    return;
  const bool done = performDragOperation(toView(event->position()));
  // performDragOperation has already cleaned up if it reached the handler, and this then does
  // nothing. It matters when that method gave up early, as for a point outside the pages.
  draggingEnded();
  event->setDropAction(Qt::CopyAction);
  event->setAccepted(done);
}

// ---- the destination ----

Qt::DropAction YSPageView::draggingEntered(const QMimeData* data, bool fromThisProcess,
                                           QPointF point)
{
  // Data left from an earlier drag must not be taken for this one, also when the method returns
  // early.
  dropData = _t_DVDropData{kNoHandler, {}, nullptr};
  if (!data)
    return Qt::IgnoreAction;
  if (fromThisProcess && data->hasFormat(YSDragTokens::kPageViewDragFormat)) {
    // Only a token this process issued names a handler's data.
    if (!YSDragTokens::resolve(data->data(YSDragTokens::kPageViewDragFormat), &dropData))
      dropData = _t_DVDropData{kNoHandler, {}, nullptr};
  } else {
    DVGetDropHanderFromPasteboard(doc(), data, &dropData);
  }
  // A handler that accepted without data of its own cannot take the drop.
  if (!dropData.dropData)
    dropData = _t_DVDropData{kNoHandler, {}, nullptr};
  if (dropData.handlerType == kNoHandler)
    return Qt::IgnoreAction;
  dragImage = data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
  DVDropHandler handler = DVAppGetDropHandlerByType(dropData.handlerType);
  // The overlay exists only for handlers with GetFeedbackRect; for others DrawFeedback is not
  // called either. The rectangle is found before the overlay is shown, so its first paint has it.
  if (handler && handler->GetFeedbackRect) {
    trackDrop(*this, handler, point);
    draggingBegin(drawDropFeedback, this);
  }
  return getDropOperation(point);
}

// The answer is asked anew for each position, since a handler may take a drop on one page and
// refuse it on another. A point outside the pages, or a handler without CanDropOnPage, refuses.
Qt::DropAction YSPageView::getDropOperation(QPointF point)
{
  YSPageLayout* layout = pageLayout_.get();
  const int64_t page = layout ? layout->getPageAtPoint(point) : -1;
  DVDropHandler handler = DVAppGetDropHandlerByType(dropData.handlerType);
  if (page < 0 || !handler || !handler->CanDropOnPage)
    return Qt::IgnoreAction;
  return handler->CanDropOnPage(doc(), int32_t(page), &dropData) ? Qt::CopyAction
                                                                 : Qt::IgnoreAction;
}

Qt::DropAction YSPageView::draggingUpdated(QPointF point)
{
  if (dropData.handlerType == kNoHandler)
    return Qt::IgnoreAction;
  DVDropHandler handler = DVAppGetDropHandlerByType(dropData.handlerType);
  YSPageLayout* layout = pageLayout_.get();
  // The rectangle is updated before the repaint, which reads it through drawDragEffect.
  if (dragView && dragView->pageView() == this && handler && handler->GetFeedbackRect && layout) {
    trackDrop(*this, handler, point);
    draggingDraw(nullptr);
  }
  const Qt::DropAction operation = getDropOperation(point);
  // An operation other than ignore means that a page was found under the point, so the scope below
  // gets a real page.
  if (operation != Qt::IgnoreAction && handler && handler->DragOver && layout) {
    YSLogicalPageScope scope(layout, layout->getPageAtPoint(point));
    int32_t x = 0, y = 0;
    layout->viewPointToDevice(point, &x, &y);
    handler->DragOver(handle(), &dropData, x, y);
  }
  return operation;
}

void YSPageView::draggingExited()
{
  if (dropData.handlerType == kNoHandler)
    return;
  DVDropHandler handler = DVAppGetDropHandlerByType(dropData.handlerType);
  // The handler is told while dropData is still whole; draggingEnd wipes it.
  if (handler && handler->DragLeave)
    handler->DragLeave(handle(), &dropData);
  draggingEnd();
}

void YSPageView::draggingEnded()
{
  if (dropData.handlerType != kNoHandler)
    draggingEnd();
}

// A drop succeeds only if the handler returns non-zero, and only then does the view take the
// focus. The early returns leave the drag data and the overlay for draggingEnded to clear.
bool YSPageView::performDragOperation(QPointF point)
{
  YSPageLayout* layout = pageLayout_.get();
  if (dropData.handlerType == kNoHandler || !layout)
    return false;
  const int64_t page = layout->getPageAtPoint(point);
  if (page < 0)
    return false;
  // The feedback is repainted at once, before the handler runs, because Drop may take a while or
  // change the page.
  draggingDraw(nullptr);
  bool done = false;
  DVDropHandler handler = DVAppGetDropHandlerByType(dropData.handlerType);
  if (handler && handler->Drop) {
    YSLogicalPageScope scope(layout, page);
    int32_t x = 0, y = 0;
    layout->viewPointToDevice(point, &x, &y);
    done = handler->Drop(handle(), &dropData, x, y) != 0;
    if (done)
      setFocus(Qt::OtherFocusReason);
  }
  draggingEnd();
  return done;
}

// ---- the feedback overlay ----

void YSPageView::draggingBegin(DVPageViewTrackingProc proc, void* data)
{
  if (dropData.handlerType == kNoHandler) {
    draggingEnd();
    return;
  }
  // An overlay still there is reused with the new proc and data. As a child of the view it is also
  // deleted with it.
  if (!dragView)
    dragView = new YSTrackView(this);
  dragView->setGeometry(viewport()->rect());
  dragView->setProc(proc);
  dragView->setData(data);
  dragView->raise();
  dragView->show();
}

// May be called when nothing is in hand: deleting a null overlay does nothing. Resetting dropData
// makes a following draggingEnded or draggingExited return without effect.
void YSPageView::draggingEnd()
{
  dropData = _t_DVDropData{kNoHandler, {}, nullptr};
  dragImage = QImage();
  delete dragView;
  dragView = nullptr;
}

void YSPageView::draggingDraw(const QRectF* rect)
{
  if (!dragView)
    return;
  // The overlay starts at the viewport's corner, so the view's scroll position is taken off: with
  // the client area starting at y 500, a rectangle at 620 is repainted at 120. Null repaints it
  // whole.
  if (rect)
    dragView->repaint(rect->translated(-clientRect().topLeft()).toAlignedRect());
  else
    dragView->repaint();
}

void YSPageView::drawDragEffect(const QRectF& dirty)
{
  QPainter* painter = YSCurrentPainter();
  YSPageLayout* layout = pageLayout_.get();
  if (!painter || !layout)
    return;
  // An empty dropRect does not stop the drawing, as the handler's DrawFeedback may still have
  // something to show.
  if (!dropRect.isEmpty() && !dropRect.intersects(dirty))
    return;
  DVDropHandler handler = DVAppGetDropHandlerByType(dropData.handlerType);
  painter->save();
  // A handler that draws for itself replaces the default image and outline entirely, even when the
  // drag is over no page and nothing is drawn.
  if (handler && handler->DrawFeedback) {
    if (draggingPageNum >= 0) {
      YSLogicalPageScope scope(layout, draggingPageNum);
      handler->DrawFeedback(handle(), &dropData, draggingLocation.h, draggingLocation.v);
    }
  } else if (!dropRect.isEmpty()) {
    // The dragged image is stretched to fill the rectangle; the outline comes after it so that it
    // stays visible on top.
    if (!dragImage.isNull())
      painter->drawImage(dropRect, dragImage);
    QPen pen(YSColor::dropRectStrokeColor().resolve(this));
    pen.setWidthF(1.0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(dropRect);
  }
  painter->restore();
}
