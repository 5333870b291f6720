// Rectangle drags, the across-pages drag, the dynamic zoom drag and the
// trackpad magnification of the page view. Every drag that answers a
// rectangle runs the one tracking loop and the one rectangle rule.
#include "PageView/YSPageView.h"

#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVSysServices.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSLogicalPageScope.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSRectDrag.h"
#include "PageView/YSTrackingLoop.h"
#include "UIUtil/YSColor.h"

#include <QNativeGestureEvent>
#include <QPainter>
#include <QSize>

#include <algorithm>

namespace {

// Added to 1 these give the zoom factor for a drag over the full view height: 7 + 1 = 8 times
// upwards, -0.875 + 1 = one eighth downwards.
constexpr double kZoomDragUp = 7.0;
constexpr double kZoomDragDown = -0.875;
// Limits for the resulting zoom itself, not for the factor.
constexpr double kZoomDragMax = 64.0;
constexpr double kZoomDragMin = 0.0625;

// Snaps to the page view's guides and grid.
class PageViewSnap final : public YSPointSnap {
public:
  explicit PageViewSnap(const YSPageView* view) : view_(view) {}
  void snap(int32_t* x, int32_t* y) const override { view_->snapPoint(x, y, 0); }

private:
  const YSPageView* view_;
};

// Callback for trackingBegin; data is the page view passed there. Null bounds draw nothing.
void drawDragFeedback(void*, const _t_DVViewRectD* bounds, void* data)
{
  if (bounds)
    static_cast<YSPageView*>(data)->dragRectDraw(
        QRectF(bounds->x, bounds->y, bounds->width, bounds->height));
}

} // namespace

// Packs the arguments into a rule and passes it to the free function of the same name; the leading
// :: there is needed because this member hides it. Writing through result is the sole effect, so
// it can run on each mouse move.
void YSPageView::snapRectCommon(int32_t xStart, int32_t yStart, int32_t xNow, int32_t yNow,
                                const DVRect& start, DVRect* result, int32_t handleType,
                                uint32_t modifiers, const DVRect* extrema, bool snap,
                                const QSize* minSize, bool checkLimit)
{
  if (!result)
    return;
  YSRectRule rule;
  rule.xStart = xStart;
  rule.yStart = yStart;
  rule.xNow = xNow;
  rule.yNow = yNow;
  rule.start = start;
  rule.handle = handleType;
  rule.modifiers = modifiers;
  // Declared outside the condition because the rule keeps its address until the calculation at the
  // end.
  const PageViewSnap snapper(this);
  if (snap)
    rule.snap = &snapper;
  if (minSize) {
    rule.hasMinSize = true;
    rule.minWidth = minSize->width();
    rule.minHeight = minSize->height();
  }
  DVRect limit{0, 0, 0, 0};
  if (checkLimit) {
    // Explicit extrema win over the layout's gray area. Without checkLimit they are ignored
    // altogether.
    if (extrema)
      limit = *extrema;
    else if (pageLayout_)
      pageLayout_->getGrayRect(&limit);
    rule.limit = &limit;
  }
  *result = ::snapRectCommon(rule);
}

// Tracks the mouse in a nested loop and returns the modifier keys held at the end. Result is
// filled from the start, so a click without movement, or a button already released, gives back the
// start rectangle.
uint32_t YSPageView::dragRectCommon(int32_t xStart, int32_t yStart, const DVRect& start,
                                    DVRect* result, int32_t dragType, const DVRect* extrema,
                                    DVCursor* cursors, int16_t nCursors, bool snap,
                                    const QSize* minSize, bool checkLimit)
{
  if (result)
    *result = start;
  YSPageLayout* layout = pageLayout_.get();
  if (!result || !layout || !DVSysMouseIsStillDown())
    return DVSysGetModifiers();
  const int64_t page = layout->getLogicalPageNum();
  const DVCursor saved = DVSysGetCursor();
  if (cursors && nCursors >= 1)
    DVSysSetCursor(cursors[0]);
  // The feedback state is set before tracking begins, so the first drawing already shows the start
  // rectangle. A null draw procedure selects the standard frame in dragRectDraw.
  dragingRect = layout->deviceRectToView(&start);
  dragingPage = page;
  dragingDrawProc = nullptr;
  dragingDrawData = nullptr;
  trackingBegin(drawDragFeedback, this);

  YSTrackingLoop loop(viewport());
  QObject::connect(&loop, &YSTrackingLoop::tracked, [&](YSTrackingLoop::Kind kind, QPointF point) {
    // The second cursor shows while Control is held; it is checked on each event, so pressing the
    // key mid-drag takes effect.
    if (cursors && nCursors >= 2)
      DVSysSetCursor(cursors[(DVSysGetModifiers() & kDVModifierControl) ? 1 : 0]);
    if (kind == YSTrackingLoop::kDragged) {
      int32_t x = 0, y = 0;
      layout->viewPointToDevice(toView(point), &x, &y);
      // Computed from the original start point and rectangle each time, never from the last
      // result, so snapping and limits do not build up over the drag.
      snapRectCommon(xStart, yStart, x, y, start, result, dragType, DVSysGetModifiers(), extrema,
                     snap, minSize, checkLimit);
      dragingRect = layout->deviceRectToView(result);
      trackingDraw(nullptr);
    } else if (kind == YSTrackingLoop::kKeyDown) {
      DVSysBeep(0);
    }
    // Runs after the rectangle is updated, for key events as well.
    autoscroll(point);
    // Scrolling may have moved the logical page.
    layout->setLogicalPageNum(page);
  });
  loop.exec();

  // Tracking ends before the state is cleared; an empty dragingRect then makes dragRectDraw return
  // at once.
  trackingEnd();
  dragingRect = QRectF();
  dragingPage = -1;
  DVSysSetCursor(saved);
  return DVSysGetModifiers();
}

void YSPageView::dragOutNewRect(int32_t xStart, int32_t yStart, DVRect* result, bool checkLimit)
{
  // A zero-sized rectangle at the start point, from which the drag opens the new one. No snapping
  // is asked for here.
  const DVRect start{xStart, yStart, xStart, yStart};
  dragRectCommon(xStart, yStart, start, result, kYSDragTopLeft, nullptr, nullptr, 0, false, nullptr,
                 checkLimit);
}

uint32_t YSPageView::dragOutNewRectSnapped(int32_t xStart, int32_t yStart, DVRect* result,
                                           DVCursor* cursors, int16_t nCursors)
{
  // Snapping the start point first puts the fixed corner on the guides too, not just the corner
  // being dragged.
  snapPoint(&xStart, &yStart, 0);
  const DVRect start{xStart, yStart, xStart, yStart};
  return dragRectCommon(xStart, yStart, start, result, kYSDragTopLeft, nullptr, cursors, nCursors,
                        true, nullptr, true);
}

void YSPageView::dragRect(int32_t xStart, int32_t yStart, const DVRect& start, DVRect* result,
                          int32_t dragType, const DVRect* extrema)
{
  dragRectCommon(xStart, yStart, start, result, dragType, extrema, nullptr, 0, false, nullptr,
                 true);
}

uint32_t YSPageView::dragRectSnapped(int32_t xStart, int32_t yStart, const DVRect& start,
                                     DVRect* result, int32_t dragType, const DVRect* extrema,
                                     DVCursor* cursors, int16_t nCursors)
{
  return dragRectCommon(xStart, yStart, start, result, dragType, extrema, cursors, nCursors, true,
                        nullptr, true);
}

// Takes and returns page coordinates, with the drag itself in device space. The page number is
// read once before the drag so that both conversions use the same page. If a rectangle or the
// layout is missing it returns 0 and writes nothing.
uint32_t YSPageView::dragRectSnappedEx(const _t_DVDragRectParams& params)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!params.startRect || !params.resultRect || !layout)
    return 0;
  const int32_t page = int32_t(layout->getLogicalPageNum());
  DVRect start{0, 0, 0, 0};
  layout->rectToDevice(*params.startRect, &start, page);
  DVRect result = start;
  const uint32_t flags =
      dragRectCommon(params.xStart, params.yStart, start, &result, params.dragType, params.extrema,
                     params.cursorArray, int16_t(params.nCursors), true, nullptr, true);
  layout->deviceRectToPage(result, params.resultRect, page);
  return flags;
}

void YSPageView::dragRectAcross(int32_t xStart, int32_t yStart, const DVRect& start, DVRect* result,
                                int32_t* pageNum, bool snap, bool limitInPage)
{
  dragRectAcrossEx(xStart, yStart, start, result, pageNum, snap, limitInPage, nullptr, nullptr);
}

// Moves a rectangle that may change pages on the way. The page under the mouse becomes the logical
// one and is reported through pageNum together with result. The procedure and its data are
// borrowed until the loop ends.
void YSPageView::dragRectAcrossEx(int32_t xStart, int32_t yStart, const DVRect& start,
                                  DVRect* result, int32_t* pageNum, bool snap, bool limitInPage,
                                  DVDragRectAcrossDrawProc proc, void* data)
{
  YSPageLayout* layout = pageLayout_.get();
  if (result)
    *result = start;
  if (pageNum && layout)
    *pageNum = int32_t(layout->getLogicalPageNum());
  if (!result || !layout || !DVSysMouseIsStillDown())
    return;
  // Starts empty, so nothing is shown until the first movement.
  dragingRect = QRectF();
  dragingPage = layout->getLogicalPageNum();
  dragingDrawProc = proc;
  dragingDrawData = data;
  trackingBegin(drawDragFeedback, this);

  YSTrackingLoop loop(viewport());
  QObject::connect(&loop, &YSTrackingLoop::tracked, [&](YSTrackingLoop::Kind kind, QPointF point) {
    if (kind == YSTrackingLoop::kDragged) {
      const QPointF view = toView(point);
      // The rectangle goes to the page under the mouse.
      const int64_t under = layout->getPageAtPoint(view);
      // Between pages the lookup is negative and the last page is kept. The switch must come
      // before the conversion below, because device coordinates are relative to the logical page.
      if (under >= 0)
        layout->setLogicalPageNum(under);
      int32_t x = 0, y = 0;
      layout->viewPointToDevice(view, &x, &y);
      DVRect limit{0, 0, 0, 0};
      if (limitInPage) {
        const QRectF dev = layout->getPageDevRect(layout->getLogicalPageNum());
        // In its own device space the page starts at 0,0, so its size alone is the limit;
        // fractions are cut off, 612.8 becoming 612.
        limit = DVRect{0, 0, int32_t(dev.width()), int32_t(dev.height())};
      } else {
        layout->getGrayRect(&limit);
      }
      // Modifier keys are passed as 0 and so play no part in this drag, while a limit applies in
      // either mode.
      snapRectCommon(xStart, yStart, x, y, start, result, kYSDragMove, 0, &limit, snap, nullptr,
                     true);
      dragingPage = layout->getLogicalPageNum();
      if (pageNum)
        *pageNum = int32_t(dragingPage);
      dragingRect = layout->deviceRectToView(result);
      trackingDraw(nullptr);
    } else if (kind == YSTrackingLoop::kKeyDown) {
      DVSysBeep(0);
    }
    autoscroll(point);
    // Drawing may have moved the logical page; the drag's page stays it.
    layout->setLogicalPageNum(dragingPage);
  });
  loop.exec();

  trackingEnd();
  // The page where the rectangle ended stays the logical page.
  layout->setLogicalPageNum(dragingPage);
  dragingRect = QRectF();
  dragingPage = -1;
  dragingDrawProc = nullptr;
  dragingDrawData = nullptr;
}

// Draws the feedback in view coordinates with the current painter, or hands a device rectangle to
// the caller's procedure. An area that misses the rectangle costs nothing.
void YSPageView::dragRectDraw(const QRectF& dirty)
{
  if (dragingRect.isNull() || !dragingRect.intersects(dirty))
    return;
  QPainter* painter = YSCurrentPainter();
  if (!painter)
    return;
  painter->save();
  if (dragingDrawProc) {
    DVRect device{0, 0, 0, 0};
    // Without a page the procedure receives an all-zero rectangle.
    if (pageLayout_ && dragingPage >= 0) {
      // In device space of the drag's page, whatever drawing made logical.
      YSLogicalPageScope scope(pageLayout_.get(), dragingPage);
      pageLayout_->viewRectToDevice(dragingRect, &device);
    }
    dragingDrawProc(handle(), nullptr, &device, dragingDrawData);
  } else {
    QPen pen(YSColor::dragingRectStrokeColor().resolve(this));
    pen.setWidthF(1.0);
    painter->setPen(pen);
    painter->setBrush(YSColor::dragingRectFillColor().resolve(this));
    painter->drawRect(dragingRect);
  }
  painter->restore();
}

// Scrolls by as much as the mouse lies outside the viewport: 12 points past the left edge gives dx
// = -12, and a point inside leaves the position alone. The farther out, the faster the scrolling.
void YSPageView::autoscroll(QPointF point)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  const QRectF area = viewport()->rect();
  const double dx = point.x() < area.left()    ? point.x() - area.left()
                    : point.x() > area.right() ? point.x() - area.right()
                                               : 0.0;
  const double dy = point.y() < area.top()      ? point.y() - area.top()
                    : point.y() > area.bottom() ? point.y() - area.bottom()
                                                : 0.0;
  if (dx == 0 && dy == 0)
    return;
  const QRectF client = clientRect();
  layout->scrollTo(client.x() + dx, client.y() + dy);
}

// Zooms with vertical mouse movement while the point first clicked stays in place.
void YSPageView::zoomDrag(int32_t xStart, int32_t yStart)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout || !DVSysMouseIsStillDown())
    return;
  const double height = clientRect().height();
  if (height <= 0)
    return;
  // The anchor in viewport points; dragging up zooms in.
  const QPointF anchor = layout->devicePointToView(xStart, yStart) - clientRect().topLeft();
  const int32_t page = int32_t(layout->getLogicalPageNum());
  _t_DUFixedPoint pagePoint{0, 0};
  // Page coordinates do not change with the zoom, which lets each step find the same spot again.
  layout->devicePointToPage(xStart, yStart, &pagePoint, page);
  const double startZoom = layout->getZoomFactor();
  double zoom = startZoom;

  layout->beginOperation();
  YSTrackingLoop loop(viewport());
  QObject::connect(&loop, &YSTrackingLoop::tracked, [&](YSTrackingLoop::Kind kind, QPointF point) {
    if (kind == YSTrackingLoop::kKeyDown) {
      DVSysBeep(0);
      return;
    }
    if (kind != YSTrackingLoop::kDragged)
      return;
    const float up = float(anchor.y()) - float(point.y());
    // Both branches use a positive distance, and the constant carries the sign. Half the height up
    // gives 0.5 * 7 = 3.5, so 4.5 times the start zoom; half the height down gives -0.4375, so
    // 0.5625 times. Scaling from startZoom makes returning to the anchor restore the original
    // zoom.
    const double f = up > 0 ? up / height * kZoomDragUp : -up / height * kZoomDragDown;
    zoom = std::clamp((f + 1) * startZoom, kZoomDragMin, kZoomDragMax);
    // Opened after the early returns, so each step closes exactly the operation it began, inside
    // the outer one.
    layout->beginOperation();
    layout->zoomTo(0, zoom);
    // Keeps the start point under the anchor.
    const QPointF p = layout->pointToView(pagePoint, page);
    // The point's position is read after zoomTo, because zooming moves it; scrolling by the
    // difference brings it back under the anchor.
    layout->scrollTo(p.x() - anchor.x(), p.y() - anchor.y());
    layout->setLogicalPageNum(page);
    layout->endOperation();
  });
  loop.exec();
  // If the mouse never moved, zoom still equals startZoom.
  layout->zoomTo(0, zoom);
  layout->endOperation();
}

void YSPageView::magnifyWithEvent(int phase, double magnification)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  if (phase == kMagnifyBegan) {
    inLiveMagnify = true;
  } else if (phase == kMagnifyEnded || phase == kMagnifyCancelled) {
    // The blurry areas are redrawn just for a gesture that was seen to begin, so a stray end does
    // no work.
    if (inLiveMagnify) {
      inLiveMagnify = false;
      redrawBlurryRects();
    }
  }
  // Runs in each phase and multiplies the current zoom: 0.1 at zoom 2 gives 2.2. The begin and end
  // calls from magnifyGesture pass 0, a factor of 1.
  layout->zoomTo(0, (magnification + 1) * layout->getZoomFactor());
}

// Translates native gesture events into magnify phases. True means the event was used; other
// gestures return false and remain for the caller to handle.
bool YSPageView::magnifyGesture(QEvent* event)
{
  if (event->type() != QEvent::NativeGesture)
    return false;
  auto* gesture = static_cast<QNativeGestureEvent*>(event);
  switch (gesture->gestureType()) {
  case Qt::BeginNativeGesture:
    magnifyWithEvent(kMagnifyBegan, 0);
    return true;
  case Qt::ZoomNativeGesture:
    magnifyWithEvent(kMagnifyChanged, gesture->value());
    return true;
  case Qt::EndNativeGesture:
    magnifyWithEvent(kMagnifyEnded, 0);
    return true;
  default:
    return false;
  }
}
