// Batched change reports, visible and current pages, navigation and
// scrolling.
#include "PageView/YSPageLayout.h"

#include "Document/YSPageSource.h"
#include "PageView/YSLayoutTypes.h"
#include "PageView/YSPageLayoutSink.h"
#include "PageView/YSPageLayoutView.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Half-open, as the platform's point-in-rectangle test.
bool containsPoint(const QRectF& r, QPointF p)
{
  return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

bool containsRect(const QRectF& outer, const QRectF& inner)
{
  return inner.left() >= outer.left() && inner.right() <= outer.right() &&
         inner.top() >= outer.top() && inner.bottom() <= outer.bottom();
}

// Strict overlap with a positive area.
bool intersects(const QRectF& a, const QRectF& b)
{
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
         b.top() < a.bottom() && a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0;
}

} // namespace

// Operations nest, and each call needs its endOperation. Only the outermost call clears the flags,
// so changes recorded by inner operations last until the final report.
void YSPageLayout::beginOperation()
{
  if (operationCount == 0) {
    bViewHistoryFlag = bUpdatePopupPosFlag = bScrollFlag = false;
    bZoomChangeFlag = bPageNumChangeFlag = bResizeFlag = false;
  }
  ++operationCount;
}

// Changes gathered since the outermost beginOperation go out here once per kind, in a fixed order,
// however often they happened. The count is already zero while the sink runs, so this operation
// doesn't hold back a change that the sink itself causes.
void YSPageLayout::endOperation()
{
  operationCount = std::max<int64_t>(operationCount - 1, 0);
  if (operationCount > 0)
    return;
  if (bUpdatePopupPosFlag)
    sink_->updatePopupPos();
  if (bViewHistoryFlag)
    sink_->pushViewHistory();
  if (bScrollFlag)
    sink_->pageViewDidChange(kYSPageViewScrolled);
  if (bResizeFlag)
    sink_->pageViewDidChange(kYSPageViewResized);
  if (bPageNumChangeFlag) {
    sink_->pageViewDidChange(kYSPageViewPageChanged);
    performPageAction();
  }
  if (bZoomChangeFlag)
    sink_->pageViewDidChange(kYSPageViewZoomChanged);
  checkVisiblePage();
  if (bPageNumChangeFlag || bZoomChangeFlag)
    sink_->validateVisibleItems();
}

void YSPageLayout::updatePopupPos()
{
  if (isOperating())
    bUpdatePopupPosFlag = true;
  else
    sink_->updatePopupPos();
}

void YSPageLayout::notifyPageViewChange(int16_t flags)
{
  updatePopupPos();
  if (isOperating()) {
    bScrollFlag |= (flags & kYSPageViewScrolled) != 0;
    bResizeFlag |= (flags & kYSPageViewResized) != 0;
    bPageNumChangeFlag |= (flags & kYSPageViewPageChanged) != 0;
    bZoomChangeFlag |= (flags & kYSPageViewZoomChanged) != 0;
    return;
  }
  sink_->pageViewDidChange(flags);
  if (flags == kYSPageViewPageChanged)
    performPageAction();
  checkVisiblePage();
  if (flags == kYSPageViewPageChanged || flags == kYSPageViewZoomChanged)
    sink_->validateVisibleItems();
  if (flags == kYSPageViewPageChanged && isDocAssemblyMode() && pageView_)
    pageView_->invalidateRuler();
}

void YSPageLayout::performPageAction()
{
  sink_->performPageAction();
}

void YSPageLayout::checkVisiblePage()
{
  sink_->checkVisiblePage();
}

// Finds the run of pages whose cells overlap the client, then the current page among them. Page
// modes skip the search, because calcLayoutPage has set the range already.
void YSPageLayout::recalcVisiblePage()
{
  if (!isPageMode()) {
    const int64_t count = numPages();
    const QRectF client = clientRect();
    int64_t first = -1, last = count - 1;
    bool previousHidden = false;
    for (int64_t i = 0; i < count; ++i) {
      const bool visible = intersects(pageInfos[size_t(i)].rcGray, client);
      if (first < 0) {
        if (visible)
          first = i;
        continue;
      }
      if (visible) {
        last = count - 1;
        previousHidden = false;
        continue;
      }
      // Two hidden pages in a row end the visible run.
      if (previousHidden)
        break;
      // One hidden page doesn't end the run, since in two columns the client may show just one
      // column. With 3 visible, 4 hidden, 5 visible, 6 and 7 hidden, last goes to 3, back to count
      // - 1, then to 5, and the loop stops at 7.
      last = i - 1;
      previousHidden = true;
    }
    if (first < 0)
      first = last = 0;
    firstVisiblePage = first;
    lastVisiblePage = last;
  }
  recalcCurrentPage();
}

// Picks the page at the client's centre, or else the nearest one among the candidates. Mode 1 has
// one page on screen, so the current page stands there, as it does while the layout isn't valid.
void YSPageLayout::recalcCurrentPage()
{
  if (layoutMode == 1 || !isLayoutValid()) {
    setLogicalPageNum(currentPage);
    return;
  }
  const QRectF c = clientRect();
  // A current page that is fully in view stays current, even if another page is nearer to the
  // centre; this keeps a page chosen by goTo from being replaced.
  if (currentPage >= firstVisiblePage && currentPage <= lastVisiblePage &&
      containsRect(c, getPageRect(currentPage)))
    return;

  const int64_t count = numPages();
  int64_t from = firstVisiblePage, to = lastVisiblePage;
  if (!isPageMode()) {
    const bool mode2or4 = layoutMode == 2 || layoutMode == 4;
    if (c.top() == 0) {
      // Scrolled to the very top: the first row.
      from = 0;
      to = mode2or4 ? 0 : (count != 1 ? 1 : 0);
    } else if (c.bottom() == frameRect().bottom() &&
               (layoutMode == 2 ? lastVisiblePage - firstVisiblePage < 2
                                : lastVisiblePage - firstVisiblePage < 4)) {
      // Scrolled to the very end: the last row.
      to = count - 1;
      from = to;
      // Adds the last page's partner if it has one: with five pages, mode 4 gives 5 % 2 = 1 and so
      // pages 3 to 4, while mode 3 gives 4 % 2 = 0 and page 4 alone.
      if (layoutMode != 2 && (count - 1 + (layoutMode == 4 ? 1 : 0)) % 2 == 1)
        from = std::max<int64_t>(count - 2, 0);
    }
  }
  from = std::max<int64_t>(from, 0);
  to = std::min(to, count - 1);

  const QPointF m = c.center();
  int64_t winner = -1;
  double best = INT_MAX;
  for (int64_t i = from; i <= to && winner < 0; ++i)
    if (containsPoint(getPageRect(i), m))
      winner = i;
  if (winner < 0) {
    int64_t nearest = -1;
    for (int64_t i = from; i <= to; ++i) {
      const QRectF r = getPageRect(i);
      const bool outX = m.x() < r.left() || m.x() >= r.right();
      const bool outY = m.y() < r.top() || m.y() >= r.bottom();
      double d;
      if (outX && outY) {
        const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
        d = INT_MAX;
        for (const QPointF& k : corners) {
          const double dx = m.x() - k.x(), dy = m.y() - k.y();
          d = std::min(d, dx * dx + dy * dy);
        }
      } else if (outX) {
        d = std::min(std::abs(m.x() - r.left()), std::abs(m.x() - r.right()));
      } else {
        d = std::min(std::abs(m.y() - r.top()), std::abs(m.y() - r.bottom()));
      }
      if (d < best) {
        best = d;
        nearest = i;
      }
    }
    winner = nearest >= 0 ? nearest : firstVisiblePage;
  }
  const int64_t old = currentPage;
  currentPage = winner;
  setLogicalPageNum(winner);
  if (currentPage != old)
    notifyPageViewChange(kYSPageViewPageChanged);
}

void YSPageLayout::setCurrPageNum(int64_t page)
{
  if (!isDocAssemblyMode())
    return;
  if (page >= numPages())
    page = numPages() - 1;
  if (page >= 0 && page != currentPage) {
    currentPage = page;
    notifyPageViewChange(kYSPageViewPageChanged);
  }
}

int64_t YSPageLayout::getPageAtPoint(QPointF point) const
{
  // Cells are tested, not page rectangles, so a point in the margin beside a visible page still
  // finds it. -1 means no visible page's cell holds the point.
  for (int64_t i = std::max<int64_t>(firstVisiblePage, 0); i <= lastVisiblePage && i < numPages();
       ++i)
    if (containsPoint(pageInfos[size_t(i)].rcGray, point))
      return i;
  return -1;
}

// Gives the lowest and highest page whose own rectangle overlaps rect, or -1 for both if none
// does. Pages between them need not overlap, and either pointer may be null.
void YSPageLayout::getPagesAtRect(const QRectF& rect, int64_t* startPage, int64_t* endPage) const
{
  if (!startPage && !endPage)
    return;
  int64_t first = -1, last = -1;
  for (int64_t i = 0; i < numPages(); ++i) {
    if (intersects(pageInfos[size_t(i)].rcPage, rect)) {
      if (first < 0)
        first = i;
      last = i;
    }
  }
  if (startPage)
    *startPage = first;
  if (endPage)
    *endPage = last;
}

void YSPageLayout::goTo(int64_t page)
{
  beginOperation();
  page = std::max<int64_t>(std::min(page, numPages() - 1), 0);
  const int64_t old = currentPage;
  if (isPageMode()) {
    currentPage = page;
    setLogicalPageNum(page);
    calcLayout();
  } else {
    if (isDocAssemblyMode() && pageView_)
      pageView_->addSelection(page, false);
    if (page == 0) {
      scrollTo(0, 0);
    } else {
      const QRectF r = getPageRect(page);
      scrollTo(r.x() - getHoriPageGap() / 2, r.y() - getVertPageGap() / 2);
    }
    // Set after scrolling, because scrollTo may stop short near the end of the document and the
    // scroll can make another page current.
    currentPage = page;
    setLogicalPageNum(page);
  }
  if (currentPage != old)
    notifyPageViewChange(kYSPageViewPageChanged);
  endOperation();
}

// goTo can end on another page of the same spread, since the layout picks the current page again.
// The loop therefore aims lower and lower until currentPage is below the start.
void YSPageLayout::gotoPrevPage()
{
  if (currentPage < 1)
    return;
  beginOperation();
  const int64_t start = currentPage;
  for (int64_t p = start - 1; p >= 0; --p) {
    goTo(p);
    if (currentPage < start)
      break;
  }
  endOperation();
}

void YSPageLayout::gotoNextPage()
{
  if (currentPage + 1 >= numPages())
    return;
  beginOperation();
  const int64_t start = currentPage;
  for (int64_t p = start + 1; p < numPages() && currentPage <= start; ++p)
    goTo(p);
  endOperation();
}

// Must agree with the screens in calcLayoutPage, as the frame height is divided by this to get one
// screen's height.
int64_t YSPageLayout::screenCount() const
{
  if (layoutMode == 1)
    return numPages();
  return (numPages() - (layoutMode == 5 ? 1 : 0)) / 2 + 1;
}

int64_t YSPageLayout::screenRow() const
{
  if (layoutMode == 1)
    return currentPage;
  return (currentPage + (layoutMode == 5 ? 0 : 1)) / 2;
}

int64_t YSPageLayout::screenFirstPage(int64_t row) const
{
  if (layoutMode == 1)
    return row;
  if (layoutMode == 5)
    return 2 * row;
  return std::max<int64_t>(2 * row, 1) - 1;
}

// An axis on which the whole frame fits stays where it is. In page modes y is held inside the
// current page's screen, so currentPage must be set first: with screens 800 high, row 1 and a
// client 500 high, y stays from 800 to 1100.
void YSPageLayout::scrollTo(double x, double y)
{
  const QRectF c = clientRect();
  const QRectF f = frameRect();
  x = f.width() > c.width() ? std::clamp(x, 0.0, f.width() - c.width()) : c.x();
  if (isPageMode()) {
    const int64_t screens = screenCount();
    const double screenH = screens > 0 ? f.height() / double(screens) : 0;
    const double top = double(screenRow()) * screenH;
    y = c.height() < screenH ? std::clamp(y, top, top + screenH - c.height()) : c.y();
  } else {
    y = f.height() > c.height() ? std::clamp(y, 0.0, f.height() - c.height()) : c.y();
  }
  if (x == c.x() && y == c.y())
    return;
  if (pageView_)
    pageView_->setClientRect(QRectF(x, y, c.width(), c.height()));
}

void YSPageLayout::onScroll()
{
  recalcVisiblePage();
  notifyPageViewChange(kYSPageViewScrolled);
}

void YSPageLayout::onSize()
{
  if (bCalculatingLayout)
    return;
  beginOperation();
  // Keep the same spot of the current page at the client's top-left.
  const int64_t page = currentPage;
  const QRectF p = getPageRect(page);
  const QRectF c = clientRect();
  double dx = c.x() - p.x(), dy = c.y() - p.y();
  // A positive offset lies inside the page and grows with the zoom; a negative one is space before
  // the page and is kept as it is. 60 at zoom 1.5 becomes 40, and then 80 at a new zoom of 2.
  if (dx > 0)
    dx /= zoom;
  if (dy > 0)
    dy /= zoom;
  calcLayout();
  const QRectF q = getPageRect(page);
  if (dx > 0)
    dx *= zoom;
  if (dy > 0)
    dy *= zoom;
  scrollTo(q.x() + dx, q.y() + dy);
  endOperation();
}

// Turns a vertical scroll out of the current screen into a page change and returns the rectangle
// to use instead. A changed size or an unchanged y passes straight through.
QRectF YSPageLayout::adjustScroll(const QRectF& proposed)
{
  if (!isPageMode())
    return proposed;
  const QRectF c = clientRect();
  if (proposed.size() != c.size() || proposed.y() == c.y())
    return proposed;
  const int64_t screens = screenCount();
  const double screenH = screens > 0 ? frameRect().height() / double(screens) : 0;
  const int64_t row = screenRow();
  const int part = pageView_ ? pageView_->verticalScrollerHitPart() : 0;
  const bool down = c.y() <= proposed.y();

  // Brings the client to one end of the current screen first.
  auto settle = [&](double y) {
    beginOperation();
    if (pageView_)
      pageView_->setClientRect(QRectF(c.x(), y, c.width(), c.height()));
    endOperation();
    return clientRect();
  };

  int64_t target = -1;
  if (down) {
    const double bottom = double(row + 1) * screenH;
    if (part == 3) {
      if (proposed.bottom() > bottom) {
        // The first scroll past the end stops at the screen's bottom; the next one turns the page.
        // In a screen 800 high, a client 500 high at 200 goes to 300 first; its bottom of 800 is
        // then no longer below 799.
        if (c.bottom() < bottom - 1)
          return settle(bottom - c.height());
        target = std::min(row + 1, screens - 1);
      }
    } else {
      for (int64_t r = row; r < screens; ++r) {
        const double limit = double(r + 1) * screenH;
        // Part 2 goes by the proposed top, other parts by the proposed bottom. If no screen fits,
        // target stays -1 and the result is held to the bottom of the current screen.
        if (part == 2 ? proposed.top() < limit : proposed.bottom() <= limit) {
          target = r;
          break;
        }
      }
    }
  } else {
    const double top = double(row) * screenH;
    if (part == 1) {
      if (proposed.top() < top) {
        if (c.y() > top + 1)
          return settle(top);
        target = std::max<int64_t>(row, 1) - 1;
      }
    } else {
      for (int64_t r = row; r >= 0; --r) {
        if (double(r) * screenH <= proposed.top()) {
          target = r;
          break;
        }
      }
    }
  }

  if (target < 0 || target == row) {
    const double bottom = double(row + 1) * screenH;
    if (proposed.bottom() > bottom)
      return proposed.translated(0, bottom - proposed.bottom());
    return proposed;
  }

  beginOperation();
  const int64_t old = currentPage;
  currentPage = std::min(screenFirstPage(target), std::max<int64_t>(numPages() - 1, 0));
  // calcLayout brings the client just inside the new screen, at its top when scrolling down.
  // Scrolling up must show the end of the page, hence the extra step.
  calcLayout();
  if (!down)
    scrollToPageEnd(false);
  if (currentPage != old)
    notifyPageViewChange(kYSPageViewPageChanged);
  endOperation();
  return clientRect();
}

// Works in backing units: finds where the rectangle with its margin should end up, then scrolls
// the view by the difference.
void YSPageLayout::scrollToRect(const DVRect* rect, bool favorLeft, bool favorTop, int32_t margin)
{
  if (!rect || !pageView_)
    return;
  const double k = margin;
  const QPointF o = logicalDevOrigin();
  const QRectF t = QRectF(QPointF(rect->left + o.x(), rect->top + o.y()),
                          QPointF(rect->right + o.x(), rect->bottom + o.y()))
                       .adjusted(-k, -k, k, k);
  const QRectF client = clientRect();
  const QRectF K = pageView_->convertRectToBackingEx(client);
  if (containsRect(K, t))
    return;

  // One axis: [lo, hi] of the target against [klo, khi] of the client.
  auto fit = [k](double lo, double hi, double klo, double khi, bool favorLow) {
    double shift = 0;
    if (favorLow) {
      if (hi + shift > khi)
        shift += khi - (hi + shift);
      if (lo + shift < klo)
        shift += klo - (lo + shift);
      // The favoured end was fitted last, so it wins if the target is longer than the client, and
      // the margin is then given up to show more of the other end. A target from -2 to 108 with k
      // 2 in a client from 0 to 100 first gets shift 2, then loses 2, so the rectangle's own low
      // edge lands on 0.
      const double d = std::trunc(hi + shift - k - khi);
      if (d > 0)
        shift -= std::min(d, k);
    } else {
      if (lo + shift < klo)
        shift += klo - (lo + shift);
      if (hi + shift > khi)
        shift += khi - (hi + shift);
      const double d = std::trunc(lo + shift + k - klo);
      if (d < 0)
        shift += std::min(-d, k);
    }
    return shift;
  };
  const QRectF m = t.translated(fit(t.left(), t.right(), K.left(), K.right(), favorLeft),
                                fit(t.top(), t.bottom(), K.top(), K.bottom(), favorTop));

  beginOperation();
  const QRectF tv = pageView_->convertRectFromBackingEx(t);
  const QRectF mv = pageView_->convertRectFromBackingEx(m);
  scrollTo(client.x() + tv.x() - mv.x(), client.y() + tv.y() - mv.y());
  endOperation();
}

void YSPageLayout::scrollToAnnot(DDAnnot annot)
{
  if (!source_ || !source_->isAnnotValid(annot) || source_->numPages() == -1)
    return;
  // An annotation on no page of this document has nowhere to scroll to.
  const int64_t page = source_->annotPage(annot);
  if (page < 0)
    return;
  beginOperation();
  if (page < firstVisiblePage || page > lastVisiblePage)
    goTo(page);
  // The rectangle lookup and the scroll both run while the annotation's page is the logical page,
  // so the old one is put back last, even if the lookup fails.
  const int64_t previous = setLogicalPageNum(page);
  DVRect r{};
  if (pageView_ && pageView_->getAnnotRectRZ(annot, &r))
    scrollToRect(&r, true, true, 2);
  setLogicalPageNum(previous);
  endOperation();
}

bool YSPageLayout::isScrollToPageEnd(bool top) const
{
  const QRectF c = clientRect();
  if (top)
    return c.top() <= getPageRect(firstVisiblePage).top();
  return c.bottom() >= getPageRect(lastVisiblePage).bottom();
}

bool YSPageLayout::scrollToPageEnd(bool top)
{
  const QRectF c = clientRect();
  const QRectF p = getPageRect(currentPage);
  // Moves only towards the asked end: a client already at or beyond it stays, and the result is
  // false.
  const double y = top ? std::min(p.top(), c.y()) : std::max(p.bottom() - c.height(), c.y());
  beginOperation();
  if (pageView_)
    pageView_->setClientRect(QRectF(c.x(), y, c.width(), c.height()));
  endOperation();
  return y != c.y();
}
