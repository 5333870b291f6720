// Placement of pages in every layout mode, fit zooms, gaps and the grid.
#include "LayoutFakes.h"

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

struct SpreadCase {
  int16_t mode;
  int pages;
  int64_t current;
  int64_t first, last; // visible range
  int64_t screens;
};

TEST(LayoutCalc, PagedModesShowOneSpreadPerScreen)
{
  // Mode 6 puts the cover alone, so 5 pages make (0), (1, 2), (3, 4); mode 5 pairs from the start,
  // (0, 1), (2, 3), (4); mode 1 shows single pages. The current page decides which spread is
  // visible.
  const SpreadCase cases[] = {
      {6, 5, 0, 0, 0, 3}, {6, 5, 1, 1, 2, 3}, {6, 5, 2, 1, 2, 3},
      {6, 5, 4, 3, 4, 3}, {5, 5, 1, 0, 1, 3}, {5, 5, 3, 2, 3, 3},
      {5, 5, 4, 4, 4, 3}, {5, 4, 3, 2, 3, 2}, {1, 3, 2, 2, 2, 3},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << c.mode << " pages " << c.pages << " current " << c.current);
    LayoutHarness h(uniformPages(c.pages), 800, 600);
    h.layout.currentPage = c.current;
    h.layOut(c.mode, 0, 0.5);
    EXPECT_EQ(h.layout.firstVisiblePage, c.first);
    EXPECT_EQ(h.layout.lastVisiblePage, c.last);
    // docH = max(600, 2 * 9 + 396) = 600 per screen.
    EXPECT_DOUBLE_EQ(h.view.frameRect.height(), 600.0 * double(c.screens));
    // Row of the spread that starts at first: in mode 6 page 3 gives (3 + 1) / 2 = 2 and the cover
    // 1 / 2 = 0, in mode 5 page 2 gives 1.
    const int64_t row = c.mode == 1 ? c.first : (c.first + (c.mode == 5 ? 0 : 1)) / 2;
    EXPECT_DOUBLE_EQ(h.layout.getPageGrayRect(c.first).top(), 600.0 * double(row));
  }
}

TEST(LayoutCalc, CoverAloneIsCentredAndALastPageAloneKeepsItsSide)
{
  // Mode 6: the cover is centred in a full-width cell.
  LayoutHarness cover(uniformPages(5));
  cover.layOut(6, 0, 0.5);
  EXPECT_DOUBLE_EQ(cover.layout.getPageRect(0).x(), (800 - 306) / 2.0);
  EXPECT_EQ(cover.layout.getPageGrayRect(0), QRectF(0, 0, 800, 600));

  // Mode 5: page 4 is a left page whose cell spans the width.
  LayoutHarness facing(uniformPages(5));
  facing.layout.currentPage = 4;
  facing.layOut(5, 0, 0.5);
  // The page ends half a gap short of the middle, at 395.5, just as it would beside a neighbour.
  EXPECT_DOUBLE_EQ(facing.layout.getPageRect(4).x(), (800 - 9) / 2.0 - 306);
  EXPECT_EQ(facing.layout.getPageGrayRect(4), QRectF(0, 1200, 800, 600));

  // ... and is zoomed as half of a spread under fit width.
  facing.layOut(5, 2);
  const double lone = facing.layout.getPageRect(4).width();
  facing.layout.currentPage = 0;
  facing.layOut(5, 2);
  EXPECT_DOUBLE_EQ(facing.layout.getPageRect(0).width(), lone);
  // A spread has three gaps of 9, which leaves 773 for two pages, 386.5 each; a lone page fitted
  // on its own would be wider.
  EXPECT_DOUBLE_EQ(lone, (800 - 3 * 9) / 2.0);
}

TEST(LayoutCalc, SpreadSidesFollowTheBinding)
{
  for (bool rightBinding : {false, true}) {
    SCOPED_TRACE(rightBinding);
    LayoutHarness h(uniformPages(4));
    h.source->rightBinding = rightBinding;
    // Makes pages 1 and 2 the visible spread.
    h.layout.currentPage = 1;
    h.layOut(6, 0, 0.5);
    const double x1 = h.layout.getPageRect(1).x(), x2 = h.layout.getPageRect(2).x();
    // Modes with a cover put odd pages on the left; right binding swaps.
    EXPECT_EQ(x1 < x2, !rightBinding);
    EXPECT_DOUBLE_EQ(h.layout.getPageRect(1).y(), h.layout.getPageRect(2).y());
  }
}

TEST(LayoutCalc, TwoColumnsWithCoverPutPageZeroInTheRightColumn)
{
  LayoutHarness h(uniformPages(4), 800, 600);
  h.layOut(4, 0, 0.5);
  const double docW = h.view.frameRect.width();
  const QRectF p0 = h.layout.getPageRect(0), p1 = h.layout.getPageRect(1);
  const QRectF p2 = h.layout.getPageRect(2), p3 = h.layout.getPageRect(3);
  // Both columns keep half a gap from the middle of the document: page 0 starts 4.5 right of it,
  // page 1 ends 4.5 left of it.
  EXPECT_DOUBLE_EQ(p0.x(), (docW + 9) / 2);
  EXPECT_DOUBLE_EQ(p1.x(), (docW - 9) / 2 - 306);
  EXPECT_DOUBLE_EQ(p2.x(), p0.x());
  EXPECT_DOUBLE_EQ(p3.x(), p1.x());
  // Rows (0), (1, 2), (3).
  EXPECT_DOUBLE_EQ(p0.y(), 9);
  EXPECT_DOUBLE_EQ(p1.y(), p2.y());
  EXPECT_DOUBLE_EQ(p1.y(), 2 * 9 + 396);
  EXPECT_DOUBLE_EQ(p3.y(), 3 * 9 + 2 * 396);
  // The last page alone has a full-width cell reaching the bottom.
  const QRectF cell3 = h.layout.getPageGrayRect(3);
  // Cell sizes are whole pixels, rounded down, hence floor. Page 1 shares its row and gets only
  // half the width.
  EXPECT_EQ(cell3.width(), std::floor(docW));
  EXPECT_EQ(cell3.bottom(), std::floor(h.view.frameRect.height()));
  EXPECT_EQ(h.layout.getPageGrayRect(1).width(), std::floor(docW / 2));
  EXPECT_EQ(h.layout.getPageGrayRect(0).top(), 0);
}

TEST(LayoutCalc, FitPageWithPagesOfDifferentSizes)
{
  // Page 1 is twice as tall as the others.
  std::vector<FakePage> pages = uniformPages(3);
  pages[1].height = 1584;
  // Two gaps take 18 of the 600, so the tall page gives 582 / 1584 = 0.367 and a normal one 582 /
  // 792 = 0.735. For the facing pages the width would allow 773 / 1224 = 0.632, so the height
  // decides.
  struct Case {
    int16_t mode;
    int64_t current;
    double zoom;
  } cases[] = {
      // The continuous column fits the tallest page of the document.
      {2, 0, (600 - 18) / 1584.0},
      {2, 2, (600 - 18) / 1584.0},
      // A single page fits the current page.
      {1, 0, (600 - 18) / 792.0},
      {1, 1, (600 - 18) / 1584.0},
      // Two facing pages: the spread's width and tallest page.
      {5, 0, std::min((800 - 27) / 1224.0, (600 - 18) / 1584.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " current " << c.current);
    LayoutHarness h(pages, 800, 600);
    h.layout.currentPage = c.current;
    h.layOut(c.mode, 1);
    EXPECT_NEAR(h.layout.zoom, c.zoom, 1e-12);
    EXPECT_NEAR(h.layout.getPageRect(c.current).height(), c.zoom * pages[size_t(c.current)].height,
                1e-9);
  }
}

TEST(LayoutCalc, FitWidthHeightAndVisibleWidth)
{
  LayoutHarness h(uniformPages(2), 800, 600);
  // Zoom types 2, 3 and 4 fit width, height and visible width. One column has two gaps across and
  // two columns have three, while the visible width is fitted without gaps: 800 / 400 = 2.
  h.layOut(2, 2);
  EXPECT_DOUBLE_EQ(h.layout.zoom, (800 - 18) / 612.0);
  h.layOut(3, 2);
  EXPECT_DOUBLE_EQ(h.layout.zoom, (800 - 27) / 1224.0);
  h.layOut(2, 3);
  EXPECT_DOUBLE_EQ(h.layout.zoom, (600 - 18) / 792.0);
  h.source->pages[0].width = 400; // visible width of the fake = crop width
  // The layout works from page boxes it has already read, so the new width counts only after this.
  h.layout.updatePages(0, 0);
  h.layOut(2, 4);
  EXPECT_DOUBLE_EQ(h.layout.zoom, 800 / 400.0);
}

TEST(LayoutCalc, GapsOffAreOnePoint)
{
  LayoutHarness h(uniformPages(2));
  h.prefs.gaps = false;
  h.layOut(2, 0, 1.0);
  EXPECT_DOUBLE_EQ(h.layout.getHoriPageGap(), 1.0);
  EXPECT_DOUBLE_EQ(h.layout.getPageRect(0).y(), 1);
  EXPECT_DOUBLE_EQ(h.layout.getPageRect(1).y(), 2 + 792);
}

TEST(LayoutCalc, ShortDocumentIsCentredVertically)
{
  LayoutHarness h({{612, 300}}, 800, 600);
  h.layOut(2, 0, 1.0);
  // contentH = 2 * 9 + 300; pad = (600 - 318) / 2.
  EXPECT_DOUBLE_EQ(h.layout.getPageRect(0).y(), 9 + 141);
  EXPECT_EQ(h.view.frameRect, QRectF(0, 0, 800, 600));
  EXPECT_EQ(h.layout.getPageGrayRect(0), QRectF(0, 0, 800, 600));
}

TEST(LayoutCalc, OrganiserGridWrapsRowsAndBottomAlignsPages)
{
  // At zoom 0.25 a 400-point page is 100 points wide: three fit in 350.
  std::vector<FakePage> pages = uniformPages(5, 400, 400);
  pages[1].height = 200;
  LayoutHarness h(pages, 350, 200);
  h.layOut(7, 0, 0.25);
  // The third page ends at 224 + 100 = 324, and a fourth would end at 432, past 350. The next row
  // starts at 8 + 100 + 22 = 130. Page 1 is only 50 tall and sits 50 lower to share the row's
  // bottom edge.
  const double xs[] = {8, 116, 224, 8, 116};
  const double ys[] = {8, 8 + 50, 8, 130, 130};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(h.layout.getPageRect(i).x(), xs[i]);
    EXPECT_DOUBLE_EQ(h.layout.getPageRect(i).y(), ys[i]);
  }
  // Cells: the page's top-left outset by 4, the row's height plus 22.
  EXPECT_EQ(h.layout.getPageGrayRect(1), QRectF(112, 4, 108, 122));
  EXPECT_EQ(h.layout.getPageGrayRect(3), QRectF(4, 126, 108, 122));
  // Last row top + tallest + 8 + 22.
  EXPECT_DOUBLE_EQ(h.view.frameRect.height(), 130 + 100 + 30);
  EXPECT_DOUBLE_EQ(h.view.frameRect.width(), 350);
}

TEST(LayoutCalc, OrganiserNeverWrapsTheFirstPageAndOneRowHasLessSpaceBelow)
{
  // At zoom 0.25 the first page is 1000 wide and stays in the first row although the client has
  // 350; the second wraps below it. The document widens to 1000 plus 8 on both sides.
  LayoutHarness h({{4000, 400}, {400, 400}}, 350, 100);
  h.layOut(7, 0, 0.25);
  EXPECT_EQ(h.layout.getPageRect(0), QRectF(8, 8, 1000, 100));
  EXPECT_DOUBLE_EQ(h.layout.getPageRect(1).y(), 130);
  EXPECT_DOUBLE_EQ(h.view.frameRect.width(), 1016);

  LayoutHarness one(uniformPages(2, 400, 400), 350, 100);
  one.layOut(7, 0, 0.25);
  // The rule for several rows, last row's top plus tallest page plus 30, would give 8 + 100 + 30 =
  // 138 here; a single row gets 130.
  EXPECT_DOUBLE_EQ(one.view.frameRect.height(), 100 + 8 + 22);
}

TEST(LayoutCalc, ChangedPagesAreReadAgainOnlyWhenMarked)
{
  LayoutHarness h(uniformPages(3));
  h.layOut(2, 0, 1.0);
  // Baseline after setup, so the checks count just the later reads: none for calcLayout, one for
  // updatePages(1, 1).
  const int reads = h.source->reads;
  h.source->pages[1].width = 300;
  h.layout.calcLayout();
  EXPECT_EQ(h.source->reads, reads);
  EXPECT_DOUBLE_EQ(h.layout.getPageRect(1).width(), 612);
  h.layout.updatePages(1, 1);
  EXPECT_EQ(h.source->reads, reads + 1);
  EXPECT_DOUBLE_EQ(h.layout.getPageRect(1).width(), 300);

  h.layout.layoutMode = 1;
  // Page 2 is about to go, so the current page has to fall back to the last one left, page 1.
  h.layout.currentPage = 2;
  h.source->pages.pop_back();
  h.layout.updateAllPages();
  EXPECT_EQ(h.layout.numPages(), 2);
  EXPECT_EQ(h.layout.currentPage, 1);
}

TEST(LayoutCalc, EmptyDocumentClampsTheFitZoomAndFillsTheClient)
{
  // With no pages there is no size to fit, and the zoom ends at its limit of 64.
  LayoutHarness h({}, 800, 600);
  h.layOut(2, 1);
  EXPECT_DOUBLE_EQ(h.layout.zoom, 64.0);
  EXPECT_EQ(h.view.frameRect, QRectF(0, 0, 800, 600));
}

} // namespace
