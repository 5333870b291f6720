// The thumbnail view's page selection: clicks, the rubber band, the arrow
// and Delete keys, and following a click in the page view.
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/YSPagesMenus.h"
#include "BuildinPanel/Thumbnail/YSThumbnailOverlays.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSysServices.h"
#include "Menu/DVMenuPopUp.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The same atom tags the selection in setThumbSelection and is compared in clearThumbSelection, so
// both must go through this function.
DUAtom thumbnailType()
{
  return DUAtomFromString("Thumbnail");
}

// The bounds may come in either order and both are included, so pageRun(5, 2) gives 2, 3, 4, 5.
// The result is ascending, whichever way the user extended the range.
std::vector<int32_t> pageRun(int32_t a, int32_t b)
{
  std::vector<int32_t> pages;
  for (int32_t page = std::min(a, b); page <= std::max(a, b); ++page)
    pages.push_back(page);
  return pages;
}

// Pages in one of the two sorted lists but not both.
std::vector<int32_t> toggled(const std::vector<int32_t>& current, const std::vector<int32_t>& hit)
{
  // Both lists must be ascending, or the set algorithm gives wrong results. For example, {1, 3, 4}
  // with {3, 5} gives {1, 4, 5}: page 3 is in both and drops out.
  std::vector<int32_t> result;
  std::set_symmetric_difference(current.begin(), current.end(), hit.begin(), hit.end(),
                                std::back_inserter(result));
  return result;
}

} // namespace

// The pointer leads to the list the document's selection owns, not to a copy. Callers treat null
// as no thumbnail selection, and must not use the pointer once the selection is replaced or
// cleared.
std::vector<int32_t>* YSThumbnailView::getThumbSelection() const
{
  return doc_ ? GetThumbSelection(doc_) : nullptr;
}

// The other selection methods end here, so this is where the list gets its form. An empty list
// clears the selection instead of storing an empty one. shiftPageNo_ is left as it is for a
// non-empty list, which lets callers set it before or after.
void YSThumbnailView::setThumbSelection(std::vector<int32_t> pages)
{
  if (pages.empty()) {
    clearThumbSelection();
    return;
  }
  // Ascending order without duplicates is what binary_search, lower_bound, toggled and the front()
  // and back() reads elsewhere depend on.
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  // The document's selection owns its own copy from here on.
  auto* data = new std::vector<int32_t>(std::move(pages));
  // Replacing a thumbnail selection makes the document report the old one as lost. The flag is up
  // for just this call, so losingSelection keeps the overlay that the new selection goes on using.
  isSettingSelection_ = true;
  const bool taken = DVDocSetSelection(doc_, thumbnailType(), data, 1);
  isSettingSelection_ = false;
  // A refused list was never handed over, so it is still ours to free.
  if (!taken)
    delete data;
  if (selectionView_)
    selectionView_->redisplay();
}

// Shift takes the run from the current page to the clicked one and wins over Control, which
// toggles the clicked page. Without either, or when there is nothing to extend or toggle, the
// clicked page becomes the whole selection.
void YSThumbnailView::setThumbSelection(int32_t page, Qt::KeyboardModifiers modifiers)
{
  shiftPageNo_ = page;
  if ((modifiers & Qt::ShiftModifier) && curPageNo_ >= 0 && page >= 0) {
    setThumbSelection(pageRun(curPageNo_, page));
    return;
  }
  const std::vector<int32_t>* current = getThumbSelection();
  if ((modifiers & Qt::ControlModifier) && current) {
    // Works on a copy, because the document owns the list behind the pointer. lower_bound finds
    // both the page and its insertion place: with {2, 5}, page 5 leaves {2}, while page 3 gives
    // {2, 3, 5}. Removing the last page leaves an empty list, which clears the selection.
    std::vector<int32_t> pages = *current;
    const auto at = std::lower_bound(pages.begin(), pages.end(), page);
    if (at != pages.end() && *at == page) {
      pages.erase(at);
      shiftPageNo_ = -1;
    } else {
      pages.insert(at, page);
    }
    setThumbSelection(std::move(pages));
    return;
  }
  setThumbSelection(std::vector<int32_t>{page});
}

// Checks the type first, so that a selection of another kind in the same document, such as an
// annotation, is not dropped.
void YSThumbnailView::clearThumbSelection()
{
  if (!doc_ || DVDocGetSelectionType(doc_) != thumbnailType())
    return;
  shiftPageNo_ = -1;
  DVDocClearSelection(doc_, 1);
}

void YSThumbnailView::selectAll()
{
  setThumbSelection(pageRun(0, numPages() - 1));
  // A whole-document selection has no anchor page, so the next Shift+arrow picks one itself.
  shiftPageNo_ = -1;
}

void YSThumbnailView::gettingSelection()
{
  YSThumbnailOverlay::begin(selectionView_, this)->redisplay();
}

void YSThumbnailView::losingSelection()
{
  // One thumbnail selection is replacing another.
  if (isSettingSelection_)
    return;
  YSThumbnailOverlay::end(selectionView_);
}

// ---- following a click in the page view ----

void YSThumbnailView::scrollPageViewToPage(int32_t page, const QPointF& point)
{
  const DVPageView view = doc_ ? DVDocGetPageView(doc_) : nullptr;
  if (!view || page < 0)
    return;
  DVPageViewBeginOperation(view);
  if (page != DVPageViewGetCurPageNo(view))
    DVPageViewGoTo(view, page);
  const QRectF image = getPageRect(page);
  if (!image.isEmpty() && image.contains(point)) {
    DVPageViewGoTo(view, page);
    DVPageViewOnPage(view, page, [&] {
      DVRect pageRect{}, aperture{};
      DVPageViewGetPageRect(view, &pageRect);
      DVPageViewGetAperture(view, &aperture);
      // The ratio scales thumbnail distances to page view distances, and half the aperture is
      // taken off to centre the spot. With a page 800 wide, an image 100 wide and an aperture 400
      // wide, a click 30 from the left gives 30 * 8 - 200 + 0.5, so x is 40. The width's ratio
      // serves both axes.
      const float ratio =
          static_cast<float>(pageRect.right - pageRect.left) / static_cast<float>(image.width());
      const auto x = static_cast<int32_t>((point.x() - image.left()) * ratio -
                                          (aperture.right - aperture.left) / 2.0 + 0.5);
      const auto y = static_cast<int32_t>((point.y() - image.top()) * ratio -
                                          (aperture.bottom - aperture.top) / 2.0 + 0.5);
      DVPageViewScrollTo(view, x, y);
    });
    DVPageViewSetCurPageNo(view, page);
  }
  DVPageViewEndOperation(view);
}

// ---- mouse ----

void YSThumbnailView::onLButtonDown(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
  drag_ = Drag::None;
  if (modifiers & Qt::MetaModifier) {
    onRButtonDown(point);
    return;
  }
  // The pan box is tested before the pages because it lies over the thumbnails. Code 8 moves it
  // and codes 4 to 7 resize it; any other result falls through to the page test.
  const int32_t hit = trackRectHitTest(point);
  if (hit == 8) {
    trackRectMove(point);
    return;
  }
  if (hit >= 4 && hit <= 7) {
    trackRectResize(point, hit);
    return;
  }
  dragPage_ = pageNumFromPoint(point);
  if (dragPage_ >= 0) {
    // Nothing until the release, unless the pages are dragged.
    drag_ = Drag::Page;
    lastDragPoint_ = point;
    return;
  }
  dragRectSelect(point);
}

// Selection happens on release and uses the page under the release point. With Shift or Control
// held the page view stays where it is, so building up a selection does not scroll the document.
void YSThumbnailView::onLButtonUp(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
  const int32_t page = pageNumFromPoint(point);
  if (page < 0)
    return;
  setThumbSelection(page, modifiers);
  if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
    scrollPageViewToPage(page, point);
}

void YSThumbnailView::onRButtonDown(const QPointF& point)
{
  const QPoint global = mapToGlobal(point).toPoint();
  DVMenuDoPopUp(GetThumbnailPopupMenu(), static_cast<int16_t>(global.x()),
                static_cast<int16_t>(global.y()), 0, 0);
}

void YSThumbnailView::mousePressEvent(QMouseEvent* event)
{
  const QPointF point = event->position();
  if (event->button() == Qt::RightButton) {
    const int32_t page = pageNumFromPoint(point);
    const std::vector<int32_t>* selection = getThumbSelection();
    // A right click on an unselected page selects it first, so the menu applies to that page. One
    // inside the selection leaves it whole, so the menu can act on several pages.
    if (page >= 0 && !(selection && std::binary_search(selection->begin(), selection->end(), page)))
      setThumbSelection(page, Qt::NoModifier);
    onRButtonDown(point);
  } else if (event->button() == Qt::LeftButton) {
    onLButtonDown(point, event->modifiers());
  }
  // Without the focus, the arrow and Delete keys would not reach keyPressEvent after a click.
  setFocus(Qt::MouseFocusReason);
  event->accept();
}

void YSThumbnailView::mouseMoveEvent(QMouseEvent* event)
{
  // A pressed page has its own path, which is why dragTo has no case for it. The cursor follows
  // the hit test only while nothing is dragged.
  if (drag_ == Drag::Page && (event->buttons() & Qt::LeftButton))
    mouseDragged(event->position(), event->modifiers());
  else if (drag_ != Drag::None && (event->buttons() & Qt::LeftButton))
    dragTo(event->position());
  else if (drag_ == Drag::None)
    setCursorForHit(trackRectHitTest(event->position()));
  event->accept();
}

void YSThumbnailView::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    dragEnd(event->position(), event->modifiers());
  event->accept();
}

void YSThumbnailView::dragTo(const QPointF& point)
{
  switch (drag_) {
  case Drag::Band:
    bandTo(point);
    break;
  case Drag::PanMove:
    panMoveTo(point);
    break;
  case Drag::PanResize:
    panResizeTo(point);
    break;
  default:
    break;
  }
}

void YSThumbnailView::dragEnd(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
  // The state is reset before the handlers run, so whatever they trigger already sees the drag as
  // over.
  const Drag drag = std::exchange(drag_, Drag::None);
  switch (drag) {
  case Drag::Page:
    onLButtonUp(point, modifiers);
    break;
  case Drag::Band:
    autoScroll(point);
    bandEnd(modifiers);
    break;
  case Drag::PanResize:
    panResizeEnd();
    break;
  default:
    break;
  }
}

// ---- rubber band ----

void YSThumbnailView::dragRectSelect(const QPointF& start)
{
  trackingBegin();
  drag_ = Drag::Band;
  dragStart_ = start;
}

void YSThumbnailView::bandTo(const QPointF& point)
{
  autoScroll(point);
  // Dragging up or left gives a negative width or height, which normalized() turns round: from
  // (50, 80) to (20, 30) the band starts at (20, 30) and is 30 by 50.
  trackingDraw(QRectF(dragStart_, point).normalized());
}

void YSThumbnailView::bandEnd(Qt::KeyboardModifiers modifiers)
{
  // The rectangle lives in the overlay, so it has to be read before trackingEnd ends that overlay.
  const QRectF band = trackingRect();
  trackingEnd();
  // A press on empty space without a drag leaves no area, and so works as a click that deselects.
  if (band.isEmpty()) {
    clearThumbSelection();
    return;
  }
  std::vector<int32_t> hit;
  // This initial range is empty, so the loop does nothing if getPageRange finds no pages. The
  // range only narrows the candidates; each page's own rectangles decide.
  int32_t first = 0, last = -1;
  getPageRange(band, &first, &last);
  for (int32_t page = std::max(first, 0); page <= last; ++page) {
    if (getThumbRect(page).intersects(band) && getPageRect(page).intersects(band))
      hit.push_back(page);
  }
  const std::vector<int32_t>* current = getThumbSelection();
  // Pages were collected in ascending order, as toggled needs. With {1, 2, 3} selected, a band
  // over 3 and 4 leaves {1, 2, 4}.
  if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) && current && !current->empty())
    hit = toggled(*current, hit);
  setThumbSelection(std::move(hit));
  shiftPageNo_ = -1;
}

void YSThumbnailView::trackingBegin()
{
  YSThumbnailOverlay::begin(trackingView_, this);
}

void YSThumbnailView::trackingDraw(const QRectF& rect)
{
  if (!trackingView_)
    return;
  trackingView_->setBandRect(rect);
  trackingView_->redisplay();
}

void YSThumbnailView::trackingEnd()
{
  YSThumbnailOverlay::end(trackingView_);
}

QRectF YSThumbnailView::trackingRect() const
{
  return trackingView_ ? trackingView_->bandRect() : QRectF();
}

// Works only when the view sits in a QScrollArea, whose viewport is the view's parent. The zero
// margins scroll just far enough to bring the point into sight.
void YSThumbnailView::autoScroll(const QPointF& point)
{
  QWidget* viewport = parentWidget();
  auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
  if (area && !clientRect().contains(point))
    area->ensureVisible(static_cast<int>(point.x()), static_cast<int>(point.y()), 0, 0);
}

// ---- keys ----

void YSThumbnailView::moveSelection(int32_t step, Qt::KeyboardModifiers modifiers)
{
  const int32_t pages = numPages();
  const std::vector<int32_t>* current = getThumbSelection();
  if (!current) {
    shiftPageNo_ = -1;
    DVDocClearSelection(doc_, 1);
    int32_t first = 0, last = -1;
    if (!getVisiblePage(&first, &last) || last < 0)
      return;
    // Takes the second visible page, or the only one: pages 4 to 9 visible give 5, while 4 alone
    // gives 4.
    const int32_t page = std::min(first + 1, last);
    setThumbSelection(std::vector<int32_t>{page});
    shiftPageNo_ = page;
    return;
  }
  const int32_t lo = current->empty() ? -1 : current->front();
  const int32_t hi = current->empty() ? -1 : current->back();
  // The end opposite the anchor is the one that moves. With 3 to 5 selected and the anchor at 3, a
  // step of 1 starts from 5 and gives 6; with the anchor at 5, it starts from 3 and gives 4. The
  // clamp stops at the first and last page.
  const int32_t target = std::clamp(step + (lo == shiftPageNo_ ? hi : lo), 0, pages - 1);
  std::vector<int32_t> selection;
  if (modifiers & Qt::ShiftModifier) {
    if (shiftPageNo_ < 0)
      shiftPageNo_ = step < 0 ? lo : hi;
    // A remembered anchor can lie past the end once the document has fewer pages.
    shiftPageNo_ = std::clamp(shiftPageNo_, 0, pages - 1);
    selection = pageRun(shiftPageNo_, target);
  } else {
    // The anchor follows a plain arrow key, so a later Shift+arrow extends from this page.
    shiftPageNo_ = target;
    selection = {target};
  }
  showPage(target);
  setThumbSelection(std::move(selection));
}

bool YSThumbnailView::selectEndPage(bool first, Qt::KeyboardModifiers modifiers)
{
  const int32_t last = numPages() - 1;
  // Keypad keys carry KeypadModifier, which must not count as a modifier here. False lets
  // keyPressEvent hand the key to the base class.
  if (last < 0 || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  const int32_t page = first ? 0 : last;
  shiftPageNo_ = page;
  showPage(page);
  setThumbSelection(std::vector<int32_t>{page});
  return true;
}

bool YSThumbnailView::showSelectedPage(Qt::KeyboardModifiers modifiers)
{
  const std::vector<int32_t>* selection = getThumbSelection();
  const DVPageView view = doc_ ? DVDocGetPageView(doc_) : nullptr;
  if (!view || !selection || selection->empty() ||
      (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  // From the page's top, as a click on a page number would.
  DVPageViewGoTo(view, selection->front());
  return true;
}

bool YSThumbnailView::deleteSelectedPages()
{
  const std::vector<int32_t>* selection = getThumbSelection();
  if (!selection || !DVDocPermRequest(doc_, DD_PERM_OBJ_PAGE, DD_PERM_OPR_DELETE))
    return false;
  // A document has to keep at least one page: 5 selected of 5 is refused, 4 of 5 goes on.
  if (static_cast<int64_t>(selection->size()) >= numPages()) {
    AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("error_page_cannot_delete_all")));
    return false;
  }
  // The page numbers in the selection no longer name the same pages after the deletion, so both
  // they and the anchor are dropped.
  if (DVDocDeleteSelection(doc_)) {
    shiftPageNo_ = -1;
    clearThumbSelection();
  }
  return true;
}

void YSThumbnailView::keyPressEvent(QKeyEvent* event)
{
  // Keys do nothing while the band or the pan box is dragged.
  if (drag_ != Drag::None && drag_ != Drag::Page) {
    DVSysBeep(0);
    event->accept();
    return;
  }
  const int32_t cols = numCols();
  switch (event->key()) {
  case Qt::Key_Up:
    moveSelection(-cols, event->modifiers());
    break;
  case Qt::Key_Down:
    moveSelection(cols, event->modifiers());
    break;
  case Qt::Key_Left:
    // In a right-to-left layout the next page stands to the left, so the sign of the step flips.
    moveSelection(isR2L() ? 1 : -1, event->modifiers());
    break;
  case Qt::Key_Right:
    moveSelection(isR2L() ? -1 : 1, event->modifiers());
    break;
  case Qt::Key_Backspace:
  case Qt::Key_Delete:
    deleteSelectedPages();
    break;
  // Home, End, Return and Space work as in a Linux list view (decided for
  // the keys Linux users press).
  case Qt::Key_Home:
  case Qt::Key_End:
    if (!selectEndPage(event->key() == Qt::Key_Home, event->modifiers())) {
      QWidget::keyPressEvent(event);
      return;
    }
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
    // Returning before the accept() at the end leaves the base class's answer in force, so an
    // unused key can travel on to the parent widget.
    if (!showSelectedPage(event->modifiers())) {
      QWidget::keyPressEvent(event);
      return;
    }
    break;
  default:
    // Paging and the other keys scroll the panel.
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}
