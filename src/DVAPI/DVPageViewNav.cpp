/*
 * Forwards page, scroll, zoom, layout and history requests from a page-view handle to the view
 * object or its layout, which hold all the state. Moves that go to a page or scroll run through
 * one helper that compares the current page before and after and records history only when it
 * changed. Queries without a layout answer a fixed fallback: 0 for the current page, page count,
 * zoom and mode, -1 for logical and visible page numbers.
 */
#include "DVAPI/DVPageViewNav.h"

#include "DVAPI/DVAlert.h"
#include "DVAPI/DVPageViewImpl.h"

#include <folvane/du.h>

#include <cmath>

namespace {

// Null both for a null view and for a view still being set up, so callers need one test for the
// two cases.
DVPageLayoutImpl* layoutOf(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl ? impl->pageLayout() : nullptr;
}

// Runs a move and records the view in the history when the current page
// changed.
template <class Move> void navigate(DVPageView view, Move&& move)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  DVPageLayoutImpl* layout = impl ? impl->pageLayout() : nullptr;
  if (!layout)
    return;
  // Read before the move because the layout keeps no earlier value to ask for afterwards. A scroll
  // from page 3 that ends on page 3 records nothing; one that ends on page 4 records one entry.
  const int64_t before = layout->currentPage();
  move(*layout);
  if (layout->currentPage() != before)
    impl->pushViewHistory();
}

} // namespace

int32_t DVPageViewGetCurPageNo(DVPageView view)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  return layout ? static_cast<int32_t>(layout->currentPage()) : 0;
}

void DVPageViewSetCurPageNo(DVPageView view, int32_t page)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  // Out-of-range pages are ignored, not clamped: with 10 pages only 0 to 9 pass. Setting the page
  // that is already current stops here too, so no change is announced for it.
  if (!layout || page < 0 || page >= layout->numPages() || page == layout->currentPage())
    return;
  layout->setCurrentPage(page);
  // The setter only stores the number, so the change is announced here. Nothing scrolls and no
  // history entry is made, unlike DVPageViewGoTo.
  layout->notifyPageViewChange(2);
}

int32_t DVPageViewGetNumPages(DVPageView view)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  return layout ? static_cast<int32_t>(layout->numPages()) : 0;
}

int32_t DVPageViewGetPageNum(DVPageView view)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  return layout ? static_cast<int32_t>(layout->getLogicalPageNum()) : -1;
}

int32_t DVPageViewSetPageNum(DVPageView view, int32_t page)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  // The page goes through unchecked, since the layout clamps it. The answer is the page to pass
  // back in when restoring the earlier state.
  return layout ? static_cast<int32_t>(layout->setLogicalPageNum(page)) : -1;
}

DDPage DVPageViewGetPage(DVPageView view)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  return layout ? layout->getPage() : nullptr;
}

int32_t DVPageViewGetFirstVisiblePageNum(DVPageView view)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  return layout ? static_cast<int32_t>(layout->firstVisiblePage()) : -1;
}

int32_t DVPageViewGetLastVisiblePageNum(DVPageView view)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  return layout ? static_cast<int32_t>(layout->lastVisiblePage()) : -1;
}

DUBool DVPageViewPageNumIsVisible(DVPageView view, int32_t page)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  // Both ends count: with pages 2 to 4 visible, 2 and 4 answer true and 5 false.
  return layout && layout->firstVisiblePage() <= page && page <= layout->lastVisiblePage();
}

namespace {
// Presets both ends to -1 so that callers can read them even when the view is null and nothing is
// asked.
void preparedPages(DVPageView view, int64_t* first, int64_t* last)
{
  *first = -1;
  *last = -1;
  if (DVPageViewImpl* impl = DVPageViewToImpl(view))
    impl->getContentPreparedPages(first, last);
}
} // namespace

int32_t DVPageViewGetFirstPreparedPageNum(DVPageView view)
{
  int64_t first, last;
  preparedPages(view, &first, &last);
  return static_cast<int32_t>(first);
}

int32_t DVPageViewGetLastPreparedPageNum(DVPageView view)
{
  int64_t first, last;
  preparedPages(view, &first, &last);
  return static_cast<int32_t>(last);
}

DUBool DVPageViewPageNumIsPrepared(DVPageView view, int32_t page)
{
  // Without this test a null view would leave the range at -1 to -1, and page -1 would count as
  // prepared.
  if (!view)
    return false;
  int64_t first, last;
  preparedPages(view, &first, &last);
  return first <= page && page <= last;
}

int32_t DVPageViewGetSelectedPages(DVPageView view, int32_t* pages, int32_t capacity)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  DVPageLayoutImpl* layout = impl ? impl->pageLayout() : nullptr;
  // Mode 7 is the page organiser, the one mode with a page selection; in others the answer is 0
  // and the array stays untouched.
  if (!layout || layout->getMode() != 7)
    return 0;
  return impl->getSelectedPages(pages, capacity);
}

void DVPageViewGoTo(DVPageView view, int32_t page)
{
  navigate(view, [page](DVPageLayoutImpl& layout) { layout.goTo(page); });
}

void DVPageViewScrollTo(DVPageView view, int32_t x, int32_t y)
{
  navigate(view, [x, y](DVPageLayoutImpl& layout) {
    // The caller's point is in device space relative to the logical page, while the layout scrolls
    // in view coordinates. The logical page must therefore be set before this call.
    const QPointF point = layout.devicePointToView(x, y);
    layout.scrollTo(point.x(), point.y());
  });
}

void DVPageViewScrollToRect(DVPageView view, const DVRect* rect, DUBool favorLeft, DUBool favorTop,
                            int32_t margin)
{
  navigate(view, [&](DVPageLayoutImpl& layout) {
    // The reference capture is fine because navigate runs the move before it returns.
    layout.scrollToRect(rect, favorLeft != 0, favorTop != 0, margin);
  });
}

void DVPageViewScrollToAnnot(DVPageView view, DDAnnot annot)
{
  navigate(view, [annot](DVPageLayoutImpl& layout) { layout.scrollToAnnot(annot); });
}

void DVPageViewGoBack(DVPageView view)
{
  // Bypasses navigate, so stepping through the history does not itself add an entry from here.
  if (DVPageViewImpl* impl = DVPageViewToImpl(view))
    impl->goToPreviousView();
}

void DVPageViewGoForward(DVPageView view)
{
  if (DVPageViewImpl* impl = DVPageViewToImpl(view))
    impl->goToNextView();
}

void DVPageViewReadPageUp(DVPageView view)
{
  if (view)
    DVAlertNote("AVPageViewReadPageUp is not implemented yet!");
}

void DVPageViewReadPageDown(DVPageView view)
{
  if (view)
    DVAlertNote("AVPageViewReadPageDown is not implemented yet!");
}

DUFixed DVPageViewGetZoom(DVPageView view)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  return layout ? FloatToDUFixed(layout->getZoomFactor()) : 0;
}

int32_t DVPageViewGetZoomType(DVPageView view)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  return layout ? layout->getZoomType() : 0;
}

void DVPageViewZoomTo(DVPageView view, int32_t zoomType, DUFixed scale)
{
  // Changes the zoom without navigate, so no history entry is made here even if the current page
  // shifts.
  if (DVPageLayoutImpl* layout = layoutOf(view))
    layout->zoomTo(zoomType, static_cast<double>(DUFixedToFloat(scale)));
}

void DVPageViewRotateTo(DVPageView view, int16_t rotation)
{
  if (DVPageLayoutImpl* layout = layoutOf(view))
    layout->rotateTo(rotation);
}

int16_t DVPageViewGetRotate(DVPageView view)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  return layout ? layout->getRotate() : 0;
}

int16_t DVPageViewGetLayoutMode(DVPageView view)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  return layout ? layout->getMode() : 0;
}

void DVPageViewSetLayoutMode(DVPageView view, int16_t mode)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  // Modes outside 1 to 7 leave the layout as it was. The getter's 0 for a missing layout lies
  // outside this range, so it can't be mistaken for a settable mode.
  if (layout && mode >= 1 && mode <= 7)
    layout->setLayoutMode(mode);
}

void DVPageViewBeginOperation(DVPageView view)
{
  // Until the matching end call, change notices such as the one from DVPageViewSetCurPageNo are
  // collected instead of posted, so pair the two on the same view.
  if (DVPageLayoutImpl* layout = layoutOf(view))
    layout->beginOperation();
}

void DVPageViewEndOperation(DVPageView view)
{
  if (DVPageLayoutImpl* layout = layoutOf(view))
    layout->endOperation();
}

DUBool DVPageViewIsRulerShown(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->isRulerShown();
}

void DVPageViewShowRuler(DVPageView view, DUBool show)
{
  if (DVPageViewImpl* impl = DVPageViewToImpl(view))
    impl->showRuler(show != 0);
}

void DVPageViewGetAperture(DVPageView view, DVRect* rect)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  // Without a layout the caller's rectangle is left as it was, whereas DVPageViewGetPageRect
  // clears it first.
  if (layout && rect)
    layout->getAperture(rect);
}

void DVPageViewGetGrayRect(DVPageView view, DVRect* rect)
{
  DVPageLayoutImpl* layout = layoutOf(view);
  if (layout && rect)
    layout->getGrayRect(rect);
}

void DVPageViewGetPageRect(DVPageView view, DVRect* rect)
{
  if (!view || !rect)
    return;
  *rect = DVRect{0, 0, 0, 0};
  if (DVPageLayoutImpl* layout = layoutOf(view)) {
    // Only the size is used: device space is relative to the logical page, so the origin stays 0,
    // 0. Fractions are cut, not rounded, so 612.75 by 792.5 pixels gives right 612 and bottom 792.
    const QRectF page = layout->getPageDevRect(layout->getLogicalPageNum());
    rect->right = static_cast<int32_t>(std::trunc(page.width()));
    rect->bottom = static_cast<int32_t>(std::trunc(page.height()));
  }
}

DVDoc DVPageViewGetDVDoc(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl ? impl->doc() : nullptr;
}

DVWindow DVPageViewGetDVWindow(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl ? impl->window() : nullptr;
}
