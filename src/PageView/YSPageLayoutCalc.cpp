// Placement of the pages for each layout mode and the fit zooms.
#include "PageView/YSPageLayout.h"

#include "Document/YSPageSource.h"
#include "PageView/YSBackingConversion.h"
#include "PageView/YSLayoutPrefs.h"
#include "PageView/YSLayoutTypes.h"
#include "PageView/YSPageLayoutView.h"

#include <folvane/du.h>

#include <algorithm>
#include <utility>

namespace {
// Gaps between pages when the preference shows them, in view points.
constexpr double kPageLayoutHoriGap = 9.0;
constexpr double kPageLayoutVertGap = 9.0;
// Organiser grid: margin around cells, extra row height, cell outset.
constexpr double kGridMargin = 8.0;
// Each row starts rowH plus this below the last, which is also a cell's height, so stacked cells
// meet exactly.
constexpr double kGridRowExtra = 22.0;
constexpr double kGridCellOutset = 4.0;
} // namespace

// These are the modes calcLayoutPage handles: just the current page or spread is placed, while the
// other modes place every page.
bool YSPageLayout::isPageMode() const
{
  return layoutMode == 1 || layoutMode == 5 || layoutMode == 6;
}

double YSPageLayout::getHoriPageGap() const
{
  return prefs_->showGapsBetweenPages() ? kPageLayoutHoriGap : 1.0;
}

double YSPageLayout::getVertPageGap() const
{
  return prefs_->showGapsBetweenPages() ? kPageLayoutVertGap : 1.0;
}

bool YSPageLayout::isLeftPage(int64_t page, bool bLeftMode, bool bRightBinding)
{
  // Page numbers start at zero, so bLeftMode puts even pages on the left and its opposite puts odd
  // ones there: page 3 with bLeftMode false is a left page, and right binding makes it a right
  // one.
  const bool left = (page % 2 == 0) == bLeftMode;
  return bRightBinding ? !left : left;
}

QSizeF YSPageLayout::pageSize(int64_t page) const
{
  const YSPageInfo* pi = info(page);
  if (!pi)
    return {0, 0};
  double w = DUFixedToFloat(pi->wCrop) * double(pi->userUnit);
  double h = DUFixedToFloat(pi->hCrop) * double(pi->userUnit);
  // 90 and 270 both leave 90 here and need the swap; 0 and 180 leave 0.
  if (rotate % 180 > 0)
    std::swap(w, h);
  return {w, h};
}

// Fit visible width: the visible widths of the pages, turned with the view.
double YSPageLayout::fitVisibleWidth(int64_t first, int64_t last) const
{
  double total = 0;
  for (int64_t i = std::max<int64_t>(first, 0); i <= last && i < numPages(); ++i) {
    float w = 0, h = 0;
    source_->pageVisibleSize(i, &w, &h);
    total += rotate % 180 > 0 ? h : w;
  }
  return total;
}

void YSPageLayout::calcLayout()
{
  // onSize returns at once while this is set, so a resize caused by setting the frame can't start
  // a second layout inside this one. It is cleared after endOperation, which covers resizes caused
  // by the batched reports too.
  bCalculatingLayout = true;
  if (pageView_)
    pageView_->cancelDraw();
  beginOperation();
  updatePageBox();
  switch (layoutMode) {
  case 1:
    calcLayoutPage(1, false);
    break;
  case 3:
    calcLayoutColumn(2, true);
    break;
  case 4:
    calcLayoutColumn(2, false);
    break;
  case 5:
    calcLayoutPage(2, true);
    break;
  case 6:
    calcLayoutPage(2, false);
    break;
  case 7:
    calcLayoutGrid();
    break;
  default:
    calcLayoutColumn(1, false);
    break;
  }
  updatePageMatrix();
  endOperation();
  bCalculatingLayout = false;
}

void YSPageLayout::finishPlacement(double docW, double frameH)
{
  if (pageView_) {
    pageView_->setFrame(QRectF(0, 0, docW, frameH));
    pageView_->invalidateDrawCache();
    pageView_->setNeedsDisplay();
    pageView_->invalidateRuler();
  }
  notifyPageViewChange(kYSPageViewResized);
}

// Lays out one screen: the current page, or the spread that holds it. The frame is still as tall
// as all screens stacked, so the scroll position stands for the whole document, and the current
// screen sits at its own row. Rectangles of pages on other screens are left as they were.
void YSPageLayout::calcLayoutPage(int64_t cols, bool bLeft)
{
  const QRectF client = clientRect();
  const double cw = client.width(), ch = client.height();
  const double hGap = getHoriPageGap(), vGap = getVertPageGap();
  const int64_t count = numPages();
  const int64_t shift = bLeft ? 0 : 1;

  int64_t first = currentPage, last = currentPage;
  double W = 0, H = 0;
  if (cols == 1) {
    const QSizeF s = pageSize(currentPage);
    W = s.width();
    H = s.height();
  } else {
    // With shift 1, page 0 stands alone and spreads start at odd pages: page 4 gives (5 / 2) * 2 -
    // 1 = 3, so pages 3 and 4. Page 0 gives -1, which the clamp below turns into 0, with last 0 as
    // well.
    first = ((currentPage + shift) / 2) * 2 - shift;
    last = first + 1;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, count - 1);
    for (int64_t i = first; i <= last; ++i) {
      const QSizeF s = pageSize(i);
      W += s.width();
      H = std::max(H, s.height());
    }
    // A page alone in its spread is zoomed as half of one.
    if (first == last)
      W *= 2;
  }
  firstVisiblePage = first;
  lastVisiblePage = last;

  switch (zoomType) {
  case kYSZoomFitPage:
    zoom = 1000000;
    zoom = std::min(zoom, (cw - (cols + 1) * hGap) / W);
    zoom = std::min(zoom, (ch - 2 * vGap) / H);
    break;
  case kYSZoomFitWidth:
    zoom = (cw - (cols + 1) * hGap) / W;
    break;
  case kYSZoomFitHeight:
    zoom = (ch - 2 * vGap) / H;
    break;
  case kYSZoomFitVisibleWidth:
    zoom = cw / fitVisibleWidth(first, last);
    break;
  default:
    break;
  }
  zoom = clampZoomRatio(zoom);

  const double docW = std::max(cw, (cols + 1) * hGap + zoom * W);
  const double docH = std::max(ch, 2 * vGap + zoom * H);
  int64_t screens = count, row = first;
  if (cols == 2) {
    // Five pages make three screens either way: (5 - 1) / 2 + 1 for 0-1, 2-3, 4, and 5 / 2 + 1 for
    // 0, 1-2, 3-4.
    screens = (count - (bLeft ? 1 : 0)) / 2 + 1;
    row = (first + shift) / 2;
  }
  const double frameH = docH * double(screens);
  const double top = double(row) * docH;

  const bool rightBinding = source_ && source_->isRightBinding();
  for (int64_t i = first; i <= last && i >= 0 && i < count; ++i) {
    YSPageInfo& pi = pageInfos[static_cast<size_t>(i)];
    const QSizeF s = pageSize(i);
    const double pw = zoom * s.width(), ph = zoom * s.height();
    double x, cellX, cellW;
    // Page 0 without a partner is centred over the full width, unlike in calcLayoutColumn, where
    // it keeps to its half.
    if (cols == 1 || (!bLeft && i == 0)) {
      x = (docW - pw) / 2;
      cellX = 0;
      cellW = docW;
    } else if (isLeftPage(i, bLeft, rightBinding)) {
      x = (docW - hGap) / 2 - pw;
      cellX = 0;
      cellW = i == count - 1 ? docW : docW / 2;
    } else {
      x = (docW + hGap) / 2;
      cellX = docW / 2;
      cellW = docW / 2;
    }
    pi.rcPage = QRectF(x, top + (docH - ph) / 2, pw, ph);
    pi.rcGray = integralRectInward(QRectF(cellX, top, cellW, docH));
  }

  finishPlacement(docW, frameH);

  // Pulls the client back between top and top + docH, since this call hasn't placed the pages of
  // neighbouring screens.
  QRectF c = clientRect();
  bool set = false;
  if (zoomType == kYSZoomFitVisibleWidth) {
    c.moveLeft((docW - c.width()) / 2);
    set = true;
  }
  if (c.top() < top) {
    c.moveTop(top);
    set = true;
  } else if (c.bottom() > top + docH) {
    c.moveTop(top + docH - c.height());
    set = true;
  }
  if (set && pageView_)
    pageView_->setClientRect(c);
  recalcCurrentPage();
}

// Stacks every page in rows of one or two columns. Heights are gathered unzoomed first, because
// the fit zooms need the widest page and the row heights before positions can be worked out.
void YSPageLayout::calcLayoutColumn(int64_t cols, bool bLeft)
{
  const QRectF client = clientRect();
  const double cw = client.width(), ch = client.height();
  const double hGap = getHoriPageGap(), vGap = getVertPageGap();
  const int64_t count = numPages();
  const int64_t shift = bLeft ? 0 : 1;

  // Rows: their heights and, with two columns, the heights above them.
  double maxW = 0, maxH = 0, sumH = 0, rowH = 0;
  std::vector<double> rowHeights, rowAbove;
  for (int64_t i = 0; i < count; ++i) {
    const QSizeF s = pageSize(i);
    maxW = std::max(maxW, s.width());
    maxH = std::max(maxH, s.height());
    rowH = std::max(rowH, s.height());
    // With two columns a row ends at odd pages when bLeft is set and at even ones otherwise, which
    // leaves page 0 alone. The last page closes its row even without a partner.
    if (cols == 1 || (i % 2 == 1) == bLeft || i == count - 1) {
      if (cols == 2)
        rowAbove.push_back(sumH);
      rowHeights.push_back(rowH);
      sumH += rowH;
      rowH = 0;
    }
  }
  const int64_t rows = static_cast<int64_t>(rowHeights.size());
  const int64_t currentRow = cols == 1 ? currentPage : (currentPage + shift) / 2;
  const double totW = maxW * double(cols);

  switch (zoomType) {
  case kYSZoomFitPage:
    zoom = 1000000;
    zoom = std::min(zoom, (cw - (cols + 1) * hGap) / totW);
    zoom = std::min(zoom, (ch - 2 * vGap) / maxH);
    break;
  case kYSZoomFitWidth:
    zoom = (cw - (cols + 1) * hGap) / totW;
    break;
  case kYSZoomFitHeight: {
    const double h = currentRow >= 0 && currentRow < rows ? rowHeights[size_t(currentRow)] : 0;
    zoom = (ch - 2 * vGap) / h;
    break;
  }
  case kYSZoomFitVisibleWidth:
    zoom = cw / fitVisibleWidth(currentPage, currentPage);
    break;
  default:
    break;
  }
  zoom = clampZoomRatio(zoom);

  const double docW = std::max(cw, (cols + 1) * hGap + totW * zoom);
  // Gaps lie above, between and below the rows and don't grow with the zoom: three rows of 100 at
  // zoom 2 with gap 9 take 4 * 9 + 600 = 636.
  const double contentH = double(rows + 1) * vGap + sumH * zoom;
  const double docH = std::max(ch, contentH);
  // A short document is centred vertically.
  const double pad = contentH < ch ? (ch - contentH) / 2 : 0;

  const bool rightBinding = cols == 2 && source_ && source_->isRightBinding();
  double above = 0;
  for (int64_t i = 0; i < count; ++i) {
    YSPageInfo& pi = pageInfos[static_cast<size_t>(i)];
    const QSizeF s = pageSize(i);
    const double pw = zoom * s.width(), ph = zoom * s.height();
    double x, y, cellX = 0, cellW = docW;
    bool firstRow, lastRow;
    if (cols == 1) {
      x = (docW - pw) / 2;
      y = double(i + 1) * vGap + above * zoom + pad;
      above += s.height();
      firstRow = i == 0;
      lastRow = i == count - 1;
    } else {
      if (isLeftPage(i, bLeft, rightBinding)) {
        x = (docW - hGap) / 2 - pw;
        cellW = i == count - 1 ? docW : docW / 2;
      } else {
        x = (docW + hGap) / 2;
        cellX = docW / 2;
        cellW = docW / 2;
      }
      const int64_t r = (i + shift) / 2;
      const size_t ri = static_cast<size_t>(r);
      y = (rowHeights[ri] * zoom - ph) / 2 + double(r + 1) * vGap + rowAbove[ri] * zoom + pad;
      firstRow = i + shift < 2;
      lastRow = r == rows - 1;
    }
    pi.rcPage = QRectF(x, y, pw, ph);
    // In one column, neighbouring cells meet halfway through the gap; the first starts at 0 and
    // the last runs to docH, so the padding of a short document belongs to a cell too.
    double cellTop = firstRow ? 0 : y - vGap / 2;
    double cellBottom = firstRow ? y + ph + vGap / 2 : y - vGap / 2 + ph + vGap;
    if (lastRow)
      cellBottom = docH;
    pi.rcGray = integralRectInward(QRectF(cellX, cellTop, cellW, cellBottom - cellTop));
  }

  finishPlacement(docW, docH);
  if (zoomType == kYSZoomFitVisibleWidth && pageView_) {
    QRectF c = clientRect();
    c.moveLeft((docW - c.width()) / 2);
    pageView_->setClientRect(c);
  }
  recalcVisiblePage();
}

// Fills rows from left to right at the given zoom, with no fit to the client. A row's height is
// known once it is full, so pages are first put at the row's top and closeRow moves them
// afterwards.
void YSPageLayout::calcLayoutGrid()
{
  zoom = clampZoomRatio(zoom);
  const QRectF client = clientRect();
  const double cw = client.width(), ch = client.height();
  const int64_t count = numPages();

  double x = kGridMargin, rowTop = kGridMargin, rowH = 0, right = 0;
  int64_t rowStart = 0;
  bool wrapped = false;
  // Cells of a finished row; pages sit on the row's bottom line.
  auto closeRow = [&](int64_t end) {
    for (int64_t j = rowStart; j < end; ++j) {
      YSPageInfo& pj = pageInfos[static_cast<size_t>(j)];
      // The cell is taken before the page moves down, so all cells of a row share one top. A page
      // 100 high in a row 150 high then drops by 50.
      pj.rcGray = QRectF(pj.rcPage.x() - kGridCellOutset, pj.rcPage.y() - kGridCellOutset,
                         pj.rcPage.width() + 2 * kGridCellOutset, rowH + kGridRowExtra);
      pj.rcPage.translate(0, rowH - pj.rcPage.height());
    }
  };
  for (int64_t i = 0; i < count; ++i) {
    const QSizeF s = pageSize(i);
    const double pw = zoom * s.width(), ph = zoom * s.height();
    // In a client 300 wide with pages 80 wide, x runs 8, 96, 184, 272; the fourth page has 300 -
    // 272 - 8 = 20 left and wraps. The first page is placed however wide it is.
    if (i > 0 && pw > cw - x - kGridMargin) {
      rowTop += rowH + kGridRowExtra;
      // closeRow needs the old rowH and rowStart, so it comes before both are reset.
      closeRow(i);
      x = kGridMargin;
      rowH = 0;
      rowStart = i;
      wrapped = true;
    }
    pageInfos[static_cast<size_t>(i)].rcPage = QRectF(x, rowTop, pw, ph);
    x += pw + kGridMargin;
    right = std::max(right, x);
    rowH = std::max(rowH, ph);
  }
  closeRow(count);

  const double lastTop = wrapped ? rowTop : 0;
  const double docW = std::max(cw, right);
  const double docH = std::max(ch, lastTop + rowH + kGridMargin + kGridRowExtra);
  finishPlacement(docW, docH);
  recalcVisiblePage();
}

void YSPageLayout::invalidatePages(int64_t first, int64_t last)
{
  for (int64_t i = std::max<int64_t>(first, 0); i <= last && i < numPages(); ++i)
    pageInfos[static_cast<size_t>(i)].bValid = false;
}

void YSPageLayout::updatePages(int64_t first, int64_t last)
{
  invalidatePages(first, last);
  calcLayout();
}

void YSPageLayout::updateAllPages()
{
  initPageBox();
  // The document may have fewer pages now; the current page must be in range before calcLayout
  // uses it, and is 0 for an empty document.
  if (currentPage >= numPages())
    currentPage = std::max<int64_t>(numPages() - 1, 0);
  calcLayout();
}
