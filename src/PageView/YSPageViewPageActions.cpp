// Page actions and the annotation operations of page and visibility
// changes, run from the layout's change reports.
#include "PageView/YSPageView.h"

#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageActions.h"
#include "PageView/YSPageLayout.h"

#include <algorithm>

void YSPageView::performPageAction()
{
  // An action that changes the page again reports from inside this call:
  // run that change after the current one returns.
  if (inPageAction_) {
    pageActionPending_ = true;
    return;
  }
  inPageAction_ = true;
  int chain = 0;
  // Runs at least once. With a limit of 3 the body runs at most three times, so actions that keep
  // sending each other to new pages come to an end. The layout is tested again because an action
  // may have dropped it.
  do {
    pageActionPending_ = false;
    runPageAction();
  } while (pageActionPending_ && ++chain < kMaxPageActionChain && pageLayout_);
  pageActionPending_ = false;
  inPageAction_ = false;
}

void YSPageView::runPageAction()
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout || layout->prevPage == layout->currentPage)
    return;
  const DVDoc viewerDoc = doc();
  const DDDoc pdDoc = doc_ ? doc_->pdDoc() : nullptr;
  const DVPageView view = handle();
  // A negative prevPage means that no page has been entered yet, so there is none to close.
  if (layout->prevPage >= 0) {
    const int32_t left = int32_t(layout->prevPage);
    DoPageAction(viewerDoc, pdDoc, left, false, this);
    PagePerformAnnotOp(view, left, kAnnotOpPageClosed);
  }
  // Read after the close action: if that action went to another page, that page is the one
  // entered.
  const int32_t entered = int32_t(layout->currentPage);
  // Moved on before the open action, so a page change made by that action is later measured from
  // the page just entered.
  layout->prevPage = entered;
  DoPageAction(viewerDoc, pdDoc, entered, true, this);
  PagePerformAnnotOp(view, entered, kAnnotOpPageOpened);
}

void YSPageView::initPageNumber()
{
  if (pageLayout_ && pageLayout_->prevPage < 0)
    performPageAction();
}

void YSPageView::uninitPageNumber()
{
  YSPageLayout* layout = pageLayout_.get();
  // A page that was never entered gets no close action.
  if (!layout || layout->prevPage < 0)
    return;
  DoPageAction(doc(), doc_ ? doc_->pdDoc() : nullptr, int32_t(layout->prevPage), false, this);
}

void YSPageView::checkVisiblePage()
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  const int64_t first = layout->firstVisiblePage, last = layout->lastVisiblePage;
  int64_t& oldFirst = layout->firstVisiblePagePrev;
  int64_t& oldLast = layout->lastVisiblePagePrev;
  if (first == oldFirst && last == oldLast)
    return;
  const DVPageView view = handle();
  if (oldFirst >= 0) {
    // The document may have lost pages since the last report: an old range of 5 to 8 with 7 pages
    // left is cut to 5 to 6, and pages that are gone get no operation.
    const int64_t top = layout->numPages() - 1;
    oldFirst = std::min(oldFirst, top);
    oldLast = std::min(oldLast, top);
    for (int64_t page = oldFirst; page <= oldLast; ++page)
      if (page < first || page > last)
        PagePerformAnnotOp(view, int32_t(page), kAnnotOpPageInvisible);
  }
  // Only the difference is reported: going from 2 to 4 to 3 to 5 hides page 2 and shows page 5,
  // while 3 and 4 get nothing.
  for (int64_t page = first; page <= last; ++page)
    if (page >= 0 && (page < oldFirst || page > oldLast))
      PagePerformAnnotOp(view, int32_t(page), kAnnotOpPageVisible);
  oldFirst = first;
  oldLast = last;
}
