// Change reports, current and visible pages, navigation and scrolling.
#include "LayoutFakes.h"

#include <gtest/gtest.h>

using namespace tessarin::test;
using Events = std::vector<std::string>;

namespace {

// The sink hears nothing until the outermost endOperation: the two begins count to 2 and the first
// end only takes that to 1. Flags raised as 8, 2, 4, 1 and again 8 | 4 are merged, so each goes
// out once, in the fixed order 1, 4, 2, 8. The popup and history events come ahead of them, and
// the page action falls between 2 and 8.
TEST(LayoutChanges, BatchedFlagsGoOutOnceInTheirOrder)
{
  LayoutHarness h(uniformPages(3));
  h.layOut(2, 0, 1.0);
  h.layout.beginOperation();
  h.layout.beginOperation();
  h.layout.notifyPageViewChange(8);
  h.layout.notifyPageViewChange(2);
  h.layout.notifyPageViewChange(4);
  h.layout.notifyPageViewChange(1);
  h.layout.notifyPageViewChange(8 | 4);
  h.layout.setViewHistoryFlag();
  h.layout.endOperation();
  EXPECT_TRUE(h.sink.events.empty()) << "nested end sends nothing";
  h.layout.endOperation();
  EXPECT_EQ(h.sink.events, (Events{"popup", "history", "flags 1", "flags 4", "flags 2",
                                   "pageAction", "flags 8", "visible", "toolbar"}));

  // An unbalanced end sends the collected flags again.
  h.sink.events.clear();
  // The count is already 0 here and stays there instead of going negative, so a later begin still
  // opens a proper batch. The merged flags outlive the first send, which is why the same four come
  // out again.
  h.layout.endOperation();
  EXPECT_EQ(h.layout.operationCount, 0);
  EXPECT_EQ(h.sink.flagsOnly(), (Events{"flags 1", "flags 4", "flags 2", "flags 8"}));
}

// Outside a batch the value is passed on whole, so 3 arrives as "flags 3" and is not split into 1
// and 2. The extra events depend on the exact value: 2 alone brings the page action and the
// toolbar, 8 alone the toolbar, while the combinations 3 and 10 (8 | 2) bring neither.
TEST(LayoutChanges, UnbatchedReportsSendTheFlagsAsGiven)
{
  struct Case {
    int16_t flags;
    Events events;
  } cases[] = {
      {3, {"popup", "flags 3", "visible"}},
      {2, {"popup", "flags 2", "pageAction", "visible", "toolbar"}},
      {8, {"popup", "flags 8", "visible", "toolbar"}},
      {10, {"popup", "flags 10", "visible"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    LayoutHarness h(uniformPages(2));
    h.layOut(2, 0, 1.0);
    h.layout.notifyPageViewChange(c.flags);
    EXPECT_EQ(h.sink.events, c.events);
  }
}

TEST(LayoutChanges, ZoomChangeReportsResizeThenPageThenZoom)
{
  // Zooming in around the middle of page 1 lands on another page.
  LayoutHarness h(uniformPages(6), 800, 600);
  // At this zoom pages are 198 high with 9 between them, so the client at the top has its middle
  // (300) in page 1 (216 to 414), while page 0 is current because the view is at the top. Zooming
  // in around that middle therefore also changes the current page, which is what adds flag 2.
  h.layOut(2, 0, 0.25);
  h.layout.zoomTo(0, 3.0);
  const Events flags = h.sink.flagsOnly();
  EXPECT_EQ(flags, (Events{"flags 1", "flags 4", "flags 2", "flags 8"}));
  // The page actions run between the page and zoom reports; history last.
  const auto at = [&](const std::string& e) {
    // A missing event yields the index past the end. The flag check above has already shown that
    // "flags 8" follows "flags 2", so a missing page action cannot pass as its neighbour.
    return std::find(h.sink.events.begin(), h.sink.events.end(), e) - h.sink.events.begin();
  };
  EXPECT_EQ(at("pageAction"), at("flags 2") + 1);
  EXPECT_EQ(h.sink.events.back(), "history");
}

TEST(LayoutCurrentPage, TopOfAColumnMakesPageZeroCurrent)
{
  // Page 0 is short; page 1 fills most of the client.
  LayoutHarness h({{612, 100}, {612, 792}, {612, 792}}, 800, 600);
  // Page 0 covers 9 to 109 and page 1 covers 118 to 910. With the client at 0 its middle (300)
  // lies in page 1, so only the rule for the top of the column can make page 0 current.
  h.layOut(2, 0, 1.0);
  h.layout.scrollTo(0, 200);
  EXPECT_EQ(h.layout.currentPage, 1);
  h.layout.scrollTo(0, 0);
  EXPECT_EQ(h.layout.currentPage, 0);
  EXPECT_EQ(h.layout.getLogicalPageNum(), 0);
}

TEST(LayoutCurrentPage, EndOfTwoColumnsWithEvenCountPicksFromTheLastRow)
{
  // Rows (0, 1) tall and (2, 3) short: at the end the middle of the client
  // is inside page 0, yet a page of the last row becomes current.
  LayoutHarness h({{612, 792}, {612, 792}, {612, 100}, {612, 100}}, 800, 600);
  h.layOut(3, 0, 1.0);
  // The huge offset is held to the frame's end. The rows take 9 + 792 + 9 + 100 + 9 = 919, so the
  // client covers 319 to 919 and its middle, 619, is still above the last row.
  h.layout.scrollTo(0, 1e9);
  EXPECT_EQ(h.view.client.bottom(), h.view.frameRect.bottom());
  EXPECT_EQ(h.layout.currentPage, 2);
}

TEST(LayoutCurrentPage, VisibleRangeFollowsTheClient)
{
  LayoutHarness h(uniformPages(10), 800, 600);
  h.layOut(2, 0, 0.5); // pages 396 high, 9 apart
  // Page 2 covers 819 to 1215 and page 3 covers 1224 to 1620, so a client from 1000 to 1600
  // touches just these two.
  h.layout.scrollTo(0, 1000);
  EXPECT_EQ(h.layout.firstVisiblePage, 2);
  EXPECT_EQ(h.layout.lastVisiblePage, 3);
  EXPECT_EQ(h.layout.getPageAtPoint(QPointF(400, 1000)), 2);
  EXPECT_EQ(h.layout.getPageAtPoint(QPointF(400, 5)), -1) << "outside the visible range";
  int64_t first = 0, last = 0;
  // Unlike getPageAtPoint, this lookup is not bound to the visible range. The rectangle from 400
  // to 900 catches the last 5 rows of page 0, which ends at 405, and page 2 from 819. A rectangle
  // lying wholly in the 9 high top margin gives -1 for both ends.
  h.layout.getPagesAtRect(QRectF(0, 400, 800, 500), &first, &last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  h.layout.getPagesAtRect(QRectF(0, 0, 800, 5), &first, &last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
}

TEST(LayoutNavigation, GoToScrollsToThePageAndNextStopsAtTheEnd)
{
  LayoutHarness h(uniformPages(5), 800, 600);
  h.layOut(2, 0, 1.0);
  h.layout.goTo(3);
  EXPECT_EQ(h.layout.currentPage, 3);
  // goTo leaves half of the 9 wide gap showing above the page.
  EXPECT_DOUBLE_EQ(h.view.client.y(), h.layout.getPageRect(3).y() - 4.5);
  EXPECT_EQ(h.sink.flagsOnly(), (Events{"flags 1", "flags 2"}));

  // A number past the end is held to the last page, index 4, from where gotoNextPage must report
  // nothing at all.
  h.layout.goTo(99);
  EXPECT_EQ(h.layout.currentPage, 4);
  h.sink.events.clear();
  h.layout.gotoNextPage();
  EXPECT_TRUE(h.sink.events.empty());
  h.layout.gotoPrevPage();
  EXPECT_EQ(h.layout.currentPage, 3);
}

TEST(LayoutNavigation, PagedModesMoveBySpread)
{
  LayoutHarness h(uniformPages(5), 800, 600);
  // Mode 6 shows page 0 alone, then (1, 2) and (3, 4). A page is 396 high here, less than the
  // client, so each screen takes the client's 600 and the second spread starts at y 600.
  h.layOut(6, 0, 0.5);
  h.layout.goTo(2);
  EXPECT_EQ(h.layout.firstVisiblePage, 1);
  EXPECT_EQ(h.layout.lastVisiblePage, 2);
  EXPECT_DOUBLE_EQ(h.view.client.y(), 600);
  // Page 1 belongs to the spread already on screen, so it takes a second step back to reach page
  // 0.
  h.layout.gotoPrevPage();
  EXPECT_EQ(h.layout.currentPage, 1);
  h.layout.gotoPrevPage();
  EXPECT_EQ(h.layout.currentPage, 0);
  EXPECT_DOUBLE_EQ(h.view.client.y(), 0);
}

TEST(LayoutScrolling, PagedModesClampToTheCurrentScreen)
{
  LayoutHarness h(uniformPages(3), 800, 600);
  h.layOut(1, 0, 1.0); // screens 810 high
  h.layout.goTo(1);
  // Page 1's screen runs from 810 to 1620, so y may go from 810 to 1020 and no further. x stays 0
  // because the page and its margins are narrower than the client.
  h.layout.scrollTo(50, 5000);
  EXPECT_EQ(h.view.client.topLeft(), QPointF(0, 2 * 810 - 600));
  h.layout.scrollTo(0, 0);
  EXPECT_DOUBLE_EQ(h.view.client.y(), 810);
}

TEST(LayoutScrolling, WheelPastTheEndOfASingleScreenTurnsThePage)
{
  LayoutHarness h(uniformPages(3), 800, 600);
  h.layOut(1, 0, 1.0);
  // Within the screen: unchanged.
  EXPECT_EQ(h.layout.adjustScroll(QRectF(0, 100, 800, 600)), QRectF(0, 100, 800, 600));
  EXPECT_EQ(h.layout.currentPage, 0);
  // Past its end: the next page, shown from its top.
  const QRectF r = h.layout.adjustScroll(QRectF(0, 250, 800, 600));
  EXPECT_EQ(h.layout.currentPage, 1);
  // 250 + 600 = 850 passes the screen's end at 810, so the returned rectangle replaces the
  // proposed one and starts at the next screen.
  EXPECT_EQ(r, QRectF(0, 810, 800, 600));
  EXPECT_EQ(h.sink.flagsOnly().back(), "flags 2");
  // Back up past its top: the previous page, shown at its end.
  const QRectF up = h.layout.adjustScroll(QRectF(0, 700, 800, 600));
  EXPECT_EQ(h.layout.currentPage, 0);
  // A proposed top of 700 is above page 1's screen, which starts at 810. Page 0 is shown at 810 -
  // 600 = 210, so reading backwards goes on from its last rows.
  EXPECT_EQ(up, QRectF(0, 210, 800, 600));
}

TEST(LayoutScrolling, PageUpFromAFacingSpreadShowsTheEndOfThePreviousOne)
{
  LayoutHarness h(uniformPages(5), 800, 600);
  // Set before laying out, so that the layout opens on page 3's spread, the third screen, at 2 *
  // 810.
  h.layout.currentPage = 3;
  h.layOut(6, 0, 1.0); // screens 810 high
  ASSERT_DOUBLE_EQ(h.view.client.y(), 2 * 810);
  h.view.hitPart = 1;
  // The proposed rectangle is one client height up from the spread's top. The result must end at
  // 1620, where the screen of spread (1, 2) ends.
  const QRectF r = h.layout.adjustScroll(QRectF(0, 2 * 810 - 600, 800, 600));
  EXPECT_EQ(h.layout.currentPage, 1);
  EXPECT_EQ(r.bottom(), 2 * 810);
}

TEST(LayoutScrolling, PageDownFirstReachesTheEndOfTheScreen)
{
  LayoutHarness h(uniformPages(3), 800, 600);
  h.layOut(1, 0, 1.0);
  h.view.hitPart = 3;
  // 600 + 600 passes the end at 810, which turned the page for the wheel. A page-down step shows
  // the unseen rest first, at 810 - 600 = 210; the following step, from 210 + 600 = 810, turns the
  // page.
  QRectF r = h.layout.adjustScroll(QRectF(0, 600, 800, 600));
  EXPECT_EQ(h.layout.currentPage, 0);
  EXPECT_EQ(r, QRectF(0, 210, 800, 600));
  r = h.layout.adjustScroll(QRectF(0, 810, 800, 600));
  EXPECT_EQ(h.layout.currentPage, 1);
  EXPECT_EQ(r.y(), 810);
}

TEST(LayoutScrolling, ScrollToRectKeepsTheFavouredEdgeOfALargeTarget)
{
  struct Case {
    bool favorTop;
    double clientY;
  } cases[] = {{true, 509}, {false, 909}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.favorTop);
    LayoutHarness h({{612, 2000}}, 800, 600);
    h.layOut(2, 0, 1.0);
    // Device rows 500 to 1500 of the page: taller than the client.
    const DVRect target{0, 500, 100, 1500};
    // The target is 1000 high and the client 600, so one edge has to be given up. With the 9
    // margin above the page, the favoured top gives 9 + 500 = 509 and the favoured bottom 9 + 1500
    // - 600 = 909.
    h.layout.scrollToRect(&target, true, c.favorTop, 2);
    EXPECT_DOUBLE_EQ(h.view.client.y(), c.clientY);
    EXPECT_DOUBLE_EQ(h.view.client.x(), 0);
  }
}

TEST(LayoutScrolling, ScrollToAnnotGoesToItsPageAndShowsIt)
{
  LayoutHarness h(uniformPages(6), 800, 600);
  h.layOut(2, 0, 1.0);
  h.source->annotPageNum = 4;
  h.view.annotRect = DVRect{50, 700, 150, 760}; // near the page's bottom
  const DDAnnot annot{1, 1};
  h.layout.scrollToAnnot(annot);
  // An annotation's device rectangle is relative to the logical page, so page 4 must be selected
  // before the view is asked for it.
  EXPECT_EQ(h.view.annotLogicalPage, 4);
  EXPECT_EQ(h.layout.currentPage, 4);
  const QRectF page = h.layout.getPageRect(4);
  // Going to the page alone shows about its first 595 rows, so rows 700 to 760 come into view only
  // through a further scroll.
  EXPECT_LE(page.y() + 760, h.view.client.bottom());
  EXPECT_GE(page.y() + 700, h.view.client.top());
  EXPECT_EQ(h.layout.getLogicalPageNum(), 4);

  // Invalid, or on no page of the document: nothing moves.
  for (int64_t onPage : {int64_t(4), int64_t(-1)}) {
    h.source->annotPageNum = onPage;
    const QRectF before = h.view.client;
    h.sink.events.clear();
    // Each pass breaks one condition: a zero handle with a good page number, then a good handle
    // with page -1.
    h.layout.scrollToAnnot(onPage < 0 ? annot : DDAnnot{0, 0});
    EXPECT_EQ(h.view.client, before);
    EXPECT_TRUE(h.sink.events.empty());
  }
}

TEST(LayoutScrolling, ResizeKeepsThePlaceOnTheCurrentPage)
{
  LayoutHarness h(uniformPages(4), 800, 600);
  h.layOut(2, 2);
  h.layout.scrollTo(0, h.layout.getPageRect(2).y() + 100);
  ASSERT_EQ(h.layout.currentPage, 2);
  // The offset is divided by the zoom to compare in page units, as the narrower client changes the
  // fit-width zoom from 782 / 612 to 382 / 612. The 100 pixels below the page top become about 49.
  const double before = (h.view.client.y() - h.layout.getPageRect(2).y()) / h.layout.zoom;
  h.view.resize(400, 600);
  EXPECT_EQ(h.layout.currentPage, 2);
  const double after = (h.view.client.y() - h.layout.getPageRect(2).y()) / h.layout.zoom;
  EXPECT_NEAR(after, before, 1e-9);
  EXPECT_DOUBLE_EQ(h.layout.zoom, (400 - 18) / 612.0);
}

} // namespace
