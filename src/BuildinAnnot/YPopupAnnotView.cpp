/*
 * Turns mouse, keyboard and menu input on a note window into calls on its controller and on the
 * page view. A left press is sorted by where it lands: the title bar moves the window, the grip
 * resizes it and the scroll area starts editing. A drag runs on the page view in device
 * coordinates and ends in a new rectangle for the pop-up annotation. Points go from the widget to
 * its parent, then by the view origin into page view coordinates, then to device coordinates.
 * Until a controller is set, left presses, moves and keys get QWidget's plain handling.
 */
#include "BuildinAnnot/YPopupAnnotView.h"

#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "BuildinAnnot/YPopupMgr.h"
#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVAnnotDispatch.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVSysInput.h"
#include "PageView/YSPageView.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>

#include <cstddef>

namespace {

// The "Annotation" selection of a pop-up.
struct AnnotSelection {
  DDAnnot annot;
  int32_t value;
};
// The layout is fixed: an 8-byte annotation, then a 4-byte value at offset 8, which makes 12 bytes
// with no padding.
static_assert(sizeof(AnnotSelection) == 12);
static_assert(offsetof(AnnotSelection, value) == 8);

constexpr int32_t kSnapToGridPref = 117;
constexpr int32_t kResizeCursor = 1008;
constexpr int32_t kHoverResizeCursor = 1204;

} // namespace

// Selects the pop-up and passes a right click at the view point to the
// handler of the note's subtype.
void YuPopupRightClick(DVPageView view, DDAnnot popup, QPointF viewPoint)
{
  int32_t x = 0;
  int32_t y = 0;
  DVPageViewViewPointToDevice(view, float(viewPoint.x()), float(viewPoint.y()), &x, &y);
  const DVDoc doc = DVPageViewToImpl(view)->doc();
  if (doc) {
    // The selection is handed over by pointer, so it lives on the DU heap rather than on the
    // stack, and it is not freed here.
    auto* selection = static_cast<AnnotSelection*>(DUmalloc(sizeof(AnnotSelection)));
    selection->annot = popup;
    selection->value = 0;
    DVDocSetSelection(doc, DUAtomFromString("Annotation"), selection, 1);
  }
  DVAnnotDoRightClick(view, x, y, static_cast<int16_t>(DVSysGetModifiers()), 1);
}

YPopupAnnotView::YPopupAnnotView(QWidget* parent) : QWidget(parent)
{
  setAttribute(Qt::WA_Hover, true);
}

void YPopupAnnotView::showRightMenu(QPoint point)
{
  if (!controller_ || !controller_->pageView())
    return;
  // For a window at (100, 50) in its parent and a view origin of (0, 300), the point (10, 20)
  // becomes (110, 70) in the parent and (110, 370) in the page view.
  YuPopupRightClick(controller_->pageView(), controller_->popupAnnot(),
                    mapToParent(QPointF(point)) + YPopupMgr::viewOrigin(controller_->pageView()));
}

bool YPopupAnnotView::isFrontMost(QPoint globalMouse) const
{
  QWidget* host = parentWidget();
  if (!host)
    return false;
  // childAt gives the deepest widget under the mouse, such as a label inside a note, so the loop
  // climbs to the host's direct child. If nothing is hit, the null pointer differs from this and
  // the answer is false.
  QWidget* hit = host->childAt(host->mapFromGlobal(globalMouse));
  while (hit && hit->parentWidget() != host)
    hit = hit->parentWidget();
  return hit == this;
}

bool YPopupAnnotView::event(QEvent* event)
{
  // Escape in the note's text is the note's, not a shortcut of the window.
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press, which
    // keyPressEvent can then handle. Escape with a modifier stays free for shortcuts.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      key->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

// Escape closes the note as its close button does, as pop-ups on the
// desktop close.
void YPopupAnnotView::keyPressEvent(QKeyEvent* event)
{
  if (controller_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    controller_->closeBtnClicked();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void YPopupAnnotView::mousePressEvent(QMouseEvent* event)
{
  // The right button's menu comes with the context-menu event; the press
  // must not reach the page view below, which would show the page's menu.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  if (!controller_ || event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  // On macOS Qt reports the Control key as MetaModifier, so a Control-click opens the menu there.
  if (event->modifiers() & Qt::MetaModifier) {
    showRightMenu(point);
    return;
  }
  QWidget* titleBar = controller_->titleBar();
  // The title bar is easier to hit by 3 pixels on each side: at (1, 1) with size 200 by 20 it
  // takes presses from (-2, -2) over 206 by 26. The empty rectangle used without a title bar
  // contains no point.
  const QRect titleArea =
      titleBar ? QRect(titleBar->mapTo(this, QPoint(0, 0)), titleBar->size()).adjusted(-3, -3, 3, 3)
               : QRect();
  QLabel* grip = controller_->dragImage();
  const QRect gripArea = grip ? QRect(grip->mapTo(this, QPoint(0, 0)), grip->size()) : QRect();
  // The title bar is tested before the grip, so a point inside both areas moves the window.
  if (titleArea.contains(point)) {
    dragFrame(point, false);
    return;
  }
  if (gripArea.contains(point)) {
    dragFrame(point, true);
    return;
  }
  QScrollArea* scroll = controller_->scrollView();
  if (scroll && QRect(scroll->mapTo(this, QPoint(0, 0)), scroll->size()).contains(point)) {
    controller_->beginEditContent();
    return;
  }
  QWidget::mousePressEvent(event);
}

void YPopupAnnotView::dragFrame(QPoint point, bool resize)
{
  // The controller may be gone by the end of the drag, so a guarded copy is kept and tested again
  // before the result is written.
  QPointer<YPopupAnnotViewController> controller = controller_;
  const DVPageView view = controller->pageView();
  if (!view)
    return;
  // A negative page means that the note is on no visible page, and the drag needs one for its
  // coordinates.
  const int32_t page = DVPageViewGetVisibleAnnotPage(view, controller->annot());
  if (page < 0)
    return;
  YSPageView* pageView = YSPageView::fromHandle(view);
  DVPageLayoutImpl* layout = DVPageViewToImpl(view)->pageLayout();
  if (!pageView || !layout)
    return;
  DVPageViewOnPage(view, page, [&] {
    const QPointF origin = YPopupMgr::viewOrigin(view);
    const QPointF viewPoint = mapToParent(QPointF(point)) + origin;
    int32_t x = 0;
    int32_t y = 0;
    DVPageViewViewPointToDevice(view, float(viewPoint.x()), float(viewPoint.y()), &x, &y);
    DVRect start{};
    // The widget's geometry is relative to the viewport; adding the origin gives view coordinates,
    // which the layout converts to the device rectangle where the drag starts.
    layout->viewRectToDevice(QRectF(geometry()).translated(origin), &start);
    // Just the low 16 bits count: a value of 0x10000 reads as off, 0x10001 as on.
    const bool snap = (DVAppGetPreference(kSnapToGridPref) & 0xFFFF) != 0;
    // The page view takes the focus for the drag. The former owner is held by QPointer because it
    // may be deleted before the focus is given back.
    QPointer<QWidget> focus = QApplication::focusWidget();
    pageView->setFocus(Qt::OtherFocusReason);
    DVCursor cursors[1] = {DVSysGetStandardCursor(kResizeCursor)};
    const QSize minSize(126, 78);
    DVRect result = start;
    // A resize passes its own cursor and the minimum size of 126 by 78; a move passes neither.
    pageView->dragRectCommon(x, y, start, &result, resize ? 3 : 0, nullptr,
                             resize ? cursors : nullptr, resize ? 1 : 0, snap,
                             resize ? &minSize : nullptr, true);
    if (focus)
      focus->setFocus(Qt::OtherFocusReason);
    // A press that did not move the window leaves the document as it was.
    const bool moved = result.left != start.left || result.top != start.top ||
                       result.right != start.right || result.bottom != start.bottom;
    if (moved && controller) {
      _t_DUFixedRect rect{};
      DVPageViewDeviceRectToPageRZ(view, 24, result.left, result.top, &result, &rect);
      const DDAnnot popup = controller->popupAnnot();
      // Placing a note's window on screen is no edit: the place goes with a
      // save made for another reason.
      CallInEngineFrame([&] {
        const DDDoc doc = YuGetPDDocFromAnnot(popup);
        const uint32_t flags = DDDocGetFlags(doc);
        DDAnnotSetRect(popup, &rect);
        // Clears the modified flag if it was not set before the rectangle was written. With the
        // flag clear beforehand the mask is DD_DOC_MODIFIED; with it already set the mask is 0 and
        // earlier edits still count.
        DDDocClearFlags(doc, DD_DOC_MODIFIED & ~flags);
      });
    }
  });
}

void YPopupAnnotView::mouseMoveEvent(QMouseEvent* event)
{
  QWidget::mouseMoveEvent(event);
  // A note covered by another at this point must not change the cursor or raise itself.
  if (!controller_ || !isFrontMost(event->globalPosition().toPoint()))
    return;
  QLabel* grip = controller_->dragImage();
  const bool onGrip =
      grip &&
      QRect(grip->mapTo(this, QPoint(0, 0)), grip->size()).contains(event->position().toPoint());
  DVSysSetCursor(DVSysGetStandardCursor(onGrip ? kHoverResizeCursor : 0));
  raise();
}

// A hidden window's picture is in the page view's copies of its page, a
// shown one's is not.
void YPopupAnnotView::showEvent(QShowEvent* event)
{
  if (controller_)
    controller_->notePicturesChanged();
  QWidget::showEvent(event);
}

void YPopupAnnotView::hideEvent(QHideEvent* event)
{
  if (controller_)
    controller_->notePicturesChanged();
  QWidget::hideEvent(event);
}

void YPopupAnnotView::enterEvent(QEnterEvent* event)
{
  QWidget::enterEvent(event);
  if (isFrontMost(event->globalPosition().toPoint()))
    isMouseIn_ = true;
}

void YPopupAnnotView::leaveEvent(QEvent* event)
{
  QWidget::leaveEvent(event);
}

void YPopupAnnotView::contextMenuEvent(QContextMenuEvent* event)
{
  showRightMenu(event->pos());
  event->accept();
}
