// The event hub: every mouse event goes, in order, to the registered
// page-view procedures, the active tool and the annotation under the
// point, then web links and guides, before the page view's own behaviour.
// The hit page is the logical page for the length of one event only.
#include "PageView/YSPageView.h"

#include "PageView/YSDocumentAssemblyView.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVFullScreenNav.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVToolDispatch.h"
#include "DVAPI/YSDVPrefs.h"
#include "PageView/YSAnnotHandlerHook.h"
#include "PageView/YSLogicalPageScope.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageViewProcs.h"
#include "UIToolbar/COVFloatingInfo.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// Qt's mouse, wheel, enter and leave events become view points and click counts here and go on to
// the button methods. Those find the page under the point, convert the point to device coordinates
// and ask one handler after another until one takes the event. What nobody takes drives the hand
// tool, guide dragging, automatic scrolling and the pop-up menus. A gesture lives across several
// events in shared fields: the press sets ptMouseDown and the hand fields, the drag moves them on,
// and the release and the double click read them, so they rely on a press having come first.
constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorOpenHand = 1002;
constexpr int32_t kCursorClosedHand = 1012;
constexpr int32_t kCursorResizeLeftRight = 1214;
constexpr int32_t kCursorResizeUpDown = 1215;
constexpr int32_t kPrefFullScreenClick = 58;

void setStandardCursor(int32_t number)
{
  DVSysSetCursor(DVSysGetStandardCursor(number));
}

// Annotation handlers run inside an engine frame: a raised error counts as
// not handled.
template <class Call> bool annotCall(Call&& call)
{
  // With no hook installed the call counts as not handled too, so the caller's chain simply goes
  // on to its next step.
  YSAnnotHandlerHook* hook = YSCurrentAnnotHandlerHook();
  if (!hook)
    return false;
  bool handled = false;
  DURING
  handled = call(*hook);
  HANDLER
  handled = false;
  END_HANDLER
  return handled;
}

bool isNullAnnot(DDAnnot a)
{
  return a.a == 0 && a.b == 0;
}

// Gives the previous logical page back when the event ends.
using LogicalPageScope = YSLogicalPageScope;

} // namespace

bool YSPageView::activeToolIs(const char* type) const
{
  // A document without an active tool answers false whatever type is asked for.
  _t_DVTool* tool = DVDocGetActiveTool(doc());
  return tool && DVToolGetType(tool) == DUAtomFromString(type);
}

// ---- platform entry points ----

bool YSPageView::viewportEvent(QEvent* event)
{
  // Keep the page view's own double-click routing: the base class would
  // turn it into a plain press.
  if (event->type() == QEvent::MouseButtonDblClick) {
    mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
    return true;
  }
  if (magnifyGesture(event))
    return true;
  return QAbstractScrollArea::viewportEvent(event);
}

void YSPageView::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton) {
    // The count picks the route: below 2 the press ends in onLButtonDown, from 2 on in
    // onLButtonDblClk. The release reads the same counter later, so each press has to be counted
    // here before it is handled.
    const int count = leftClicks_.press(Qt::LeftButton, event->globalPosition(), event->timestamp(),
                                        event->type() == QEvent::MouseButtonDblClick);
    mouseDown(event, count);
  } else if (event->button() == Qt::RightButton) {
    rightClicks_.press(Qt::RightButton, event->globalPosition(), event->timestamp());
    rightMouseDown(toView(event->position()));
  }
  event->accept();
}

void YSPageView::mouseDoubleClickEvent(QMouseEvent* event)
{
  // Qt's second press of a double click: counted like any press.
  mousePressEvent(event);
}

void YSPageView::mouseReleaseEvent(QMouseEvent* event)
{
  const QPointF point = toView(event->position());
  if (event->button() == Qt::RightButton) {
    // A release carries no count of its own, so the one left by the last right press decides
    // between onRButtonUp and onRButtonDblClk.
    rightMouseUp(point, rightClicks_.count());
    return;
  }
  if (event->button() != Qt::LeftButton || handleImeEvent(event))
    return;
  // In a double click the events run press (1), release, press (2), release. Just the first
  // release reaches onLButtonUp; the second finds a count of 2 and is left out, as onLButtonDblClk
  // has already acted on the press.
  if (leftClicks_.count() <= 1)
    onLButtonUp(point);
  // Runs whatever the click count, because the button is now up and a closed hand has to turn back
  // into the open one without waiting for the next move.
  if (bMouseEntered)
    adjustCursor(point);
}

void YSPageView::mouseMoveEvent(QMouseEvent* event)
{
  // With the left button held a move is a drag even after the pointer has left the view, so this
  // test comes before the one for bMouseEntered.
  if (event->buttons() & Qt::LeftButton) {
    mouseDragged(event);
    return;
  }
  if (!bMouseEntered)
    return;
  const QPointF point = toView(event->position());
  adjustCursor(point);
  updateRulerPosition(event->scenePosition());
}

void YSPageView::enterEvent(QEnterEvent* event)
{
  QAbstractScrollArea::enterEvent(event);
  bMouseEntered = true;
}

void YSPageView::leaveEvent(QEvent* event)
{
  QAbstractScrollArea::leaveEvent(event);
  mouseExited();
  // Floating bars stay only while the mouse is on them.
  QWidget* under = QApplication::widgetAt(QCursor::pos());
  HideOtherFloatingWnd(this, under ? under->window() : nullptr);
}

void YSPageView::contextMenuEvent(QContextMenuEvent* event)
{
  // The right press already showed the page's menus.
  event->accept();
}

void YSPageView::wheelEvent(QWheelEvent* event)
{
  HidePageFloatingWnd();
  const bool command = (DVModifiersFromQt(event->modifiers()) & kDVModifierCommand) != 0;
  const double deltaY = event->angleDelta().y();
  // Zooming is tested before full screen, so Command with the wheel zooms there as well instead of
  // reaching the full-screen handler.
  if (activeToolIs("ZoomDynamic") || command) {
    scrollWheel(deltaY, true);
    event->accept();
    return;
  }
  if (PageViewPrivate_FullScreenOnMouseWheel(handle(), deltaY)) {
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

void YSPageView::scrollWheel(double deltaY, bool zoom)
{
  // Plain scrolling is left to the base class in wheelEvent. A deltaY of 0, as from a purely
  // sideways wheel, zooms neither way.
  if (!zoom)
    return;
  if (deltaY > 0)
    DVPageViewZoomIn(handle());
  else if (deltaY < 0)
    DVPageViewZoomOut(handle());
}

void YSPageView::mouseDown(QMouseEvent* event, int clickCount)
{
  if (handleImeEvent(event))
    return;
  setFocus(Qt::MouseFocusReason);
  // Stored before anyone can take the press, since onLButtonUp measures from this point how far
  // the mouse has travelled.
  ptMouseDown = toView(event->position());
  // The assembly view is offered single presses only; a second press goes straight to the
  // double-click chain.
  if (clickCount < 2 && assemblyView_ && assemblyView_->mouseDown(ptMouseDown))
    return;
  if (clickCount >= 2)
    onLButtonDblClk(ptMouseDown, clickCount);
  else
    onLButtonDown(ptMouseDown);
}

void YSPageView::mouseDragged(QMouseEvent* event)
{
  if (handleImeEvent(event))
    return;
  const QPointF point = toView(event->position());
  // A value of -1 means there is no page to drag, and the move passes on to the hand and then to
  // the guides.
  if (assemblyView_ && assemblyView_->dragPageNum() != -1 &&
      assemblyView_->startDragPages(assemblyView_->dragPageNum(), point))
    return;
  if (bHandCapturing) {
    // Points include the scroll position. With the client top at 100, a mouse going from 50 to 60
    // in the viewport gives 150 and 160, so d is 10 and the top becomes 90. Read again, the point
    // is 60 + 90 = 150; keeping 160 would make the next event see -10 and throw the page back.
    const QPointF d = point - ptHandPrev;
    // ptHandPrev stays as it is for steps below half a unit, so slow movement adds up until it is
    // large enough to scroll.
    if (std::abs(d.x()) < 0.5 && std::abs(d.y()) < 0.5)
      return;
    if (pageLayout_) {
      const QRectF c = clientRect();
      pageLayout_->scrollTo(c.x() - d.x(), c.y() - d.y());
    }
    // The same viewport point, now in the moved document.
    ptHandPrev = toView(event->position());
    bHandMoved = true;
    return;
  }
  mouseDraggedGuides(point);
  updateRulerPosition(event->scenePosition());
}

void YSPageView::rightMouseDown(QPointF point)
{
  setFocus(Qt::MouseFocusReason);
  onRButtonDown(point);
}

void YSPageView::rightMouseUp(QPointF point, int clickCount)
{
  if (clickCount >= 2)
    onRButtonDblClk(point, clickCount);
  else
    onRButtonUp(point);
}

// ---- the chains ----

void YSPageView::onLButtonDown(QPointF point)
{
  // A hand drag may still be marked from an earlier press whose release never came through
  // onLButtonUp.
  bHandCapturing = false;
  // A press during automatic scrolling only stops it; no tool, annotation or link hears of that
  // click.
  if (bHandScrolling) {
    killScrollTimer();
    return;
  }
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  const int64_t page = layout->getPageAtPoint(point);
  if (page < 0)
    return;
  const uint32_t flags = DVSysGetModifiers();
  QPointF handPoint;
  {
    LogicalPageScope scope(layout, page);
    int32_t x = 0, y = 0;
    layout->viewPointToDevice(point, &x, &y);
    const DVPageView view = handle();
    YSPageViewProcs* procs = YSCurrentPageViewProcs();
    // The || chain stops at the first handler that answers true, so the order of the terms is the
    // order of priority.
    if ((procs && procs->doClick(view, x, y, int16_t(flags), 1)) ||
        DVToolDoClick(view, x, y, int32_t(flags), 1) ||
        annotCall([&](YSAnnotHandlerHook& h) { return h.doClick(view, x, y, flags, 1); }) ||
        webLinkDoClick(point, flags))
      return;

    int32_t index = -1;
    bool horz = false;
    if (guideHitTest(x, y, &index, &horz)) {
      // The drag follows the screen; the selection names the guide's list.
      const bool screenHorz = (layout->rotate == 90 || layout->rotate == 270) ? !horz : horz;
      // In a view turned by 90 degrees a guide with horz true stands upright on screen, so
      // screenHorz is false and the left-right cursor is shown. bSelGuideHorz below keeps the
      // unturned value.
      setStandardCursor(screenHorz ? kCursorResizeUpDown : kCursorResizeLeftRight);
      // Has to come before selGuidePage and selGuideIndex are overwritten, while they still name
      // the guide selected until now.
      invalidateSelGuide();
      newGuides(screenHorz, point);
      selGuidePage = int32_t(page);
      selGuideIndex = index;
      bSelGuideHorz = horz;
      return;
    }
    if (selGuidePage >= 0) {
      invalidateSelGuide();
      selGuidePage = -1;
    }
    // x and y belong to the hit page, so they are turned back into view coordinates while it is
    // still the logical page.
    handPoint = layout->devicePointToView(x, y);
  }
  // A button already released by the end of the chain starts no hand drag. Nor does a press beside
  // the pages, which returned earlier.
  if (activeToolIs("Hand") && DVSysMouseIsStillDown()) {
    setStandardCursor(kCursorClosedHand);
    bHandCapturing = true;
    bHandMoved = false;
    ptHandPrev = handPoint;
  }
}

void YSPageView::onLButtonUp(QPointF point)
{
  if (bHandCapturing) {
    bHandCapturing = false;
    // A hand click without a drag deselects.
    if (!bHandMoved)
      DVDocClearSelection(doc(), true);
  }
  // The press and release may differ by up to 3 on each axis: (100,100) to (103,98) still counts
  // as a click, (104,100) does not.
  if (isDoingFullScreen() && DVAppGetPreference(kPrefFullScreenClick) != 0 &&
      activeToolIs("Hand") && std::abs(point.x() - ptMouseDown.x()) <= 3 &&
      std::abs(point.y() - ptMouseDown.y()) <= 3) {
    scrollToNextPage(false);
    return;
  }
  mouseUpGuides(point);
}

void YSPageView::onLButtonDblClk(QPointF point, int clickCount)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  const int64_t page = layout->getPageAtPoint(point);
  if (page < 0)
    return;
  const uint32_t flags = DVSysGetModifiers();
  {
    LogicalPageScope scope(layout, page);
    int32_t x = 0, y = 0;
    layout->viewPointToDevice(point, &x, &y);
    const DVPageView view = handle();
    YSPageViewProcs* procs = YSCurrentPageViewProcs();
    // Web links and guides have no part in this chain; they are offered the first press only, in
    // onLButtonDown.
    if ((procs && procs->doClick(view, x, y, int16_t(flags), int16_t(clickCount))) ||
        DVToolDoClick(view, x, y, int32_t(flags), clickCount) ||
        annotCall([&](YSAnnotHandlerHook& h) { return h.doClick(view, x, y, flags, clickCount); }))
      return;
  }
  // bHandMoved is reset when a hand drag starts, so a first click that dragged the page blocks the
  // action of the second. Without a usable vertical scroll range there is nothing to do either.
  if (bHandMoved || !verticalScrollBar()->isEnabled() ||
      verticalScrollBar()->maximum() <= verticalScrollBar()->minimum())
    return;
  switch (YSDVPrefs::shared().nHandClickAction) {
  case 1:
    scrollPage((DVSysGetModifiers() & kDVModifierControl) != 0);
    break;
  case 2: {
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    // With timeShown at 100.0 a double click at 101.2 is 1.2 seconds later and starts nothing; at
    // 102.0 it would, outside full screen.
    if (now - timeShown <= 1.5 || isDoingFullScreen())
      break;
    if (layout->isPageMode() && layout->numPages() >= 2) {
      const int16_t mode = layout->getMode();
      layout->setLayoutMode(mode == 1 ? 2 : mode == 5 ? 3 : 4);
    }
    bHandScrolling = true;
    // Control held at the double click reverses the direction. The scrolling then runs on its
    // timer until a left or right press kills it.
    bHandScrollDown = (flags & kDVModifierControl) == 0;
    startScrollTimer();
    break;
  }
  default:
    break;
  }
}

void YSPageView::onRButtonDown(QPointF point)
{
  const uint32_t flags = DVSysGetModifiers();
  const DVPageView view = handle();
  // Full screen comes first and gets the view point, as no page has been looked up yet.
  if (PageViewPrivate_FullScreenOnRButtonDown(view, flags, point.x(), point.y()))
    return;
  if (bHandScrolling) {
    killScrollTimer();
    return;
  }
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  YSPageViewProcs* procs = YSCurrentPageViewProcs();
  const int64_t page = layout->getPageAtPoint(point);
  int32_t x = 0, y = 0;
  if (page < 0) {
    layout->viewPointToDevice(point, &x, &y);
    if (assemblyView_) {
      assemblyView_->onViewContextMenu(-1, x, y);
      return;
    }
    // Without procs the menu stays null and the method returns, so procs can be used freely below.
    // The menu is released after the pop-up call has returned.
    void* menu = procs ? procs->newMenu("PagePopup") : nullptr;
    if (!menu)
      return;
    procs->doAddContextMenu(DUAtomFromString("Page"), menu, doc());
    DVPageViewDoPopupMenu(view, menu, int16_t(x), int16_t(y), false, 0);
    procs->releaseMenu(menu);
    return;
  }
  // Lives to the end of the method, so the handlers and the page menu all work with the hit page
  // as the logical one.
  LogicalPageScope scope(layout, page);
  layout->viewPointToDevice(point, &x, &y);
  if ((procs && procs->doRightClick(view, x, y, int16_t(flags), 1)) ||
      DVToolDoRightClick(view, x, y, int32_t(flags), 1) ||
      annotCall([&](YSAnnotHandlerHook& h) { return h.doRightClick(view, x, y, flags, 1); }))
    return;
  // Reached only when nobody took the click; the focus annotation gives up the focus before a menu
  // opens.
  clearFocusAnnot();
  if (assemblyView_) {
    assemblyView_->onViewContextMenu(page, x, y);
    return;
  }
  if (void* menu = procs ? procs->getPageMenu(doc()) : nullptr) {
    DVPageViewDoPopupMenu(view, menu, int16_t(x), int16_t(y), false, 0);
    procs->releaseMenu(menu);
  }
}

void YSPageView::onRButtonDblClk(QPointF point, int clickCount)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  const int64_t page = layout->getPageAtPoint(point);
  if (page < 0)
    return;
  const uint32_t flags = DVSysGetModifiers();
  LogicalPageScope scope(layout, page);
  int32_t x = 0, y = 0;
  layout->viewPointToDevice(point, &x, &y);
  const DVPageView view = handle();
  YSPageViewProcs* procs = YSCurrentPageViewProcs();
  if (procs && procs->doRightClick(view, x, y, int16_t(flags), int16_t(clickCount)))
    return;
  if (DVToolDoRightClick(view, x, y, int32_t(flags), clickCount))
    return;
  // The answer is dropped because this is the last step: a second right press opens no menu.
  annotCall([&](YSAnnotHandlerHook& h) { return h.doRightClick(view, x, y, flags, clickCount); });
}

void YSPageView::adjustCursor(QPointF point)
{
  updateFullScreenCursor();
  if (inSmoothOperation())
    return;
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  const int64_t page = layout->getPageAtPoint(point);
  // Beside the pages the cursor annotation is emptied as well, so the one just left gets its exit
  // call through setCursorAnnot.
  if (page < 0) {
    setCursorAnnot(DDAnnot{});
    setStandardCursor(kCursorArrow);
    return;
  }
  LogicalPageScope scope(layout, page);
  int32_t x = 0, y = 0;
  layout->viewPointToDevice(point, &x, &y);
  const DVPageView view = handle();
  YSPageViewProcs* procs = YSCurrentPageViewProcs();
  if ((procs && procs->doAdjustCursor(view, x, y)) || DVToolAdjustCursor(view, x, y)) {
    setCursorAnnot(DDAnnot{});
    // The remembered web link survives while the point is still on it, even though the procedures
    // or the tool chose the cursor.
    if (wlinkItem && !webLinkAtPoint(point))
      wlinkItem.reset();
    return;
  }
  // The annotation under the mouse is recorded whatever its handler
  // answers, so that leaving it onto bare page tells it.
  DDAnnot under{};
  const bool shaped =
      annotCall([&](YSAnnotHandlerHook& h) { return h.adjustCursor(view, x, y, &under); });
  setCursorAnnot(under);
  if (shaped) {
    setWebLinkTooltip(point);
    return;
  }
  if (!webLinkAdjustCursor(point))
    setStandardCursor(DVSysMouseIsStillDown() ? kCursorClosedHand : kCursorOpenHand);
}

bool YSPageView::guideAdjustCursor(int32_t x, int32_t y)
{
  int32_t index = -1;
  bool horz = false;
  // The cheap tests run first; the guides are searched only when they are shown and the select
  // tool is not active.
  if (!bShowGuides || activeToolIs("SelectTool") || !guideHitTest(x, y, &index, &horz))
    return false;
  // The page's own rotation turns its guides on screen as well as the view's.
  const YSPageLayout* layout = pageLayout_.get();
  const int16_t turn = layout ? layout->getPageRotate(layout->getLogicalPageNum()) : 0;
  if (turn == 90 || turn == 270)
    horz = !horz;
  setStandardCursor(horz ? kCursorResizeUpDown : kCursorResizeLeftRight);
  return true;
}

// Note windows are children of the viewport: the mouse moving onto an open
// note never leaves the view, so the annotation under it stays.
void YSPageView::mouseExited()
{
  bMouseEntered = false;
  // bMouseEntered is already false here, so hover moves are ignored, but under a modal window
  // neither the tool nor the annotation is told that the mouse left.
  if (DVAppModalWindowIsOpen())
    return;
  DVToolDoLeave(handle());
  YSAnnotHandlerHook* hook = YSCurrentAnnotHandlerHook();
  if (hook && !isNullAnnot(cursorAnnot) && hook->isValid(cursorAnnot)) {
    const DDAnnot annot = cursorAnnot;
    annotCall([&](YSAnnotHandlerHook& h) {
      h.cursorExit(annot, handle());
      return true;
    });
    setCursorAnnot(DDAnnot{});
  }
}
