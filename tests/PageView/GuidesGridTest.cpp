// Guides, grid and snapping: the thinning of minor grid lines, lines on
// the page edge, snapping to guides and to the grid, guides that follow
// page deletions, insertions and moves, and moving a guide off the page.
#include "PageViewFakes.h"

#include "DVAPI/DVSysCursor.h"
#include "DVAPI/YSAVPrefs.h"
#include "PageView/YSGrid.h"
#include "PageView/YSGuides.h"
#include "PageView/YSPageLayout.h"

#include <map>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// gridDivisions goes down through the divisors of the subdivision count until the cells are wide
// enough or 1 is left. 36 points in 12 parts give cells of 3, then 6, 9 and 12 points, so 9 is
// still too narrow and 12 is kept.
TEST(Grid, MinorLinesThinToADivisorAndVanishForPrimes)
{
  struct Case {
    double spacing;
    int32_t subdivisions;
    int32_t divisions;
  } cases[] = {
      {36, 6, 3},  // 6-point cells thin to 12
      {36, 7, 1},  // a prime has no smaller divisor
      {36, 0, 1},  // none or less reads as one
      {120, 6, 6}, // 20-point cells stay
      {36, 12, 3}, // 12 -> 6 -> 4 -> 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subdivisions);
    EXPECT_EQ(gridDivisions(c.spacing, c.subdivisions), c.divisions);
  }
}

TEST(Grid, LinesOnThePageEdgeAreNotDrawn)
{
  // All three offsets are whole multiples of the 36-point spacing, so they must give the same
  // lines. Position 0 is left out, and so is a minor line that would fall on a major one.
  for (double offset : {0.0, 36.0, 72.0}) {
    SCOPED_TRACE(offset);
    const YSGridLines lines = gridLines(36, offset, 3, 100);
    EXPECT_EQ(lines.major, (std::vector<double>{36, 72}));
    EXPECT_EQ(lines.minor, (std::vector<double>{12, 24, 48, 60, 84, 96}));
  }
  // The line after 82 would be at 118, past the page's 100.
  const YSGridLines shifted = gridLines(36, 10, 1, 100);
  EXPECT_EQ(shifted.major, (std::vector<double>{10, 46, 82}));
}

TEST(Grid, SnapDirectionsAndAZeroWidth)
{
  const YSGridSetting grid = gridSetting(10, 10, 0, 0, 1, 1.0);
  // The start point is (14, 16) on a 10-point grid. Direction 0 takes the nearest line on both
  // axes, 9 the lower and 13 the higher ones; 12 raises x and keeps y, and 5 leaves both alone.
  struct Case {
    int16_t direction;
    double x, y;
  } cases[] = {{0, 10, 20}, {9, 10, 10}, {13, 20, 20}, {12, 20, 16}, {5, 14, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    double x = 14, y = 16;
    snapPointToGrid(&x, &y, c.direction, grid);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  // A grid width of 0 snaps to the smallest spacing instead of dividing by 0.
  const YSGridSetting zero = gridSetting(0, 0, 0, 0, 1, 1.0);
  // The smallest spacing is 2: 3.2 / 2 = 1.6 rounds to 2 steps, which is 4, and 0.9 / 2 = 0.45
  // rounds to 0.
  double x = 3.2, y = 0.9;
  snapPointToGrid(&x, &y, 0, zero);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 0);
}

// Each record holds one guide: its original page times ten.
std::map<int32_t, int32_t> pagesAfter(void (*change)(YSGuides&))
{
  YSGuides guides;
  for (int32_t page = 0; page < 8; ++page)
    guides.insert(page, true, page * 10);
  change(guides);
  // Keyed by the new page number, so the order of the records does not matter, while two records
  // for one page would collapse into one entry and fail the comparison.
  std::map<int32_t, int32_t> out;
  for (const YSPageGuides& r : guides.records())
    out[r.pageNum] = r.horzGuides.at(0);
  return out;
}

TEST(Guides, FollowDeletedInsertedAndMovedPages)
{
  // Ranges include both ends. The first argument of pagesMoved is the page to insert after,
  // counted with the moved pages taken out: without 1 and 2 six pages are left, 5 is the last of
  // them, and the two land on 6 and 7. moveAfterWithoutMoved converts a number that still counts
  // the moved pages: after page 3, without page 1, becomes 2.
  struct Case {
    const char* name;
    void (*change)(YSGuides&);
    // New page number to guide value: {3, 60} says that former page 6 is now page 3.
    std::map<int32_t, int32_t> pages;
  } cases[] = {
      {"delete 3-5",
       [](YSGuides& g) { g.pagesDeleted(3, 5); },
       {{0, 0}, {1, 10}, {2, 20}, {3, 60}, {4, 70}}},
      {"insert 4 after page 0",
       [](YSGuides& g) { g.pagesInserted(0, 4); },
       {{0, 0}, {5, 10}, {6, 20}, {7, 30}, {8, 40}, {9, 50}, {10, 60}, {11, 70}}},
      {"insert before the first page",
       [](YSGuides& g) { g.pagesInserted(-1, 2); },
       {{2, 0}, {3, 10}, {4, 20}, {5, 30}, {6, 40}, {7, 50}, {8, 60}, {9, 70}}},
      {"move 5-6 after page 1",
       [](YSGuides& g) { g.pagesMoved(1, 5, 6); },
       {{0, 0}, {1, 10}, {2, 50}, {3, 60}, {4, 20}, {5, 30}, {6, 40}, {7, 70}}},
      {"move 1-2 to start at page 6",
       [](YSGuides& g) { g.pagesMoved(5, 2, 1); },
       {{0, 0}, {1, 30}, {2, 40}, {3, 50}, {4, 60}, {5, 70}, {6, 10}, {7, 20}}},
      {"the engine moves page 1 after page 3",
       [](YSGuides& g) { g.pagesMoved(YSGuides::moveAfterWithoutMoved(3, 1, 1), 1, 1); },
       {{0, 0}, {1, 20}, {2, 30}, {3, 10}, {4, 40}, {5, 50}, {6, 60}, {7, 70}}},
      {"the engine moves page 4 to the front",
       [](YSGuides& g) { g.pagesMoved(YSGuides::moveAfterWithoutMoved(-1, 4, 4), 4, 4); },
       {{0, 40}, {1, 0}, {2, 10}, {3, 20}, {4, 30}, {5, 50}, {6, 60}, {7, 70}}},
      {"move onto itself",
       [](YSGuides& g) { g.pagesMoved(2, 3, 4); },
       {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}, {6, 60}, {7, 70}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pagesAfter(c.change), c.pages);
  }
}

// insert returns the index the new guide gets in the ascending list. The second 50 goes behind the
// first, which the 20 has pushed to index 1, so it lands at 2.
TEST(Guides, EqualValuesStaySideBySideInOrder)
{
  YSGuides guides;
  EXPECT_EQ(guides.insert(0, false, 50), 0);
  EXPECT_EQ(guides.insert(0, false, 20), 0);
  EXPECT_EQ(guides.insert(0, false, 50), 2);
  EXPECT_EQ(guides.find(0)->vertGuides, (std::vector<int32_t>{20, 50, 50}));
}

// The shared preferences outlive the fixture, so the grid settings are copied before a test body
// runs and put back in the destructor. prefs must be declared before saved, whose initialiser
// reads through that reference.
struct ViewGuides : testing::Test {
  ViewGuides() : h(uniformPages(3))
  {
    h.layOut(2, 0, 0.5);
    h.layout().setLogicalPageNum(0);
  }
  ~ViewGuides() override
  {
    prefs.bSnapToGrid = saved.bSnapToGrid;
    prefs.fxGridWidth = saved.fxGridWidth;
    prefs.fxGridHeight = saved.fxGridHeight;
    prefs.nGridSubdivisions = saved.nGridSubdivisions;
    prefs.fxGridHOffset = saved.fxGridHOffset;
    prefs.fxGridVOffset = saved.fxGridVOffset;
  }

  ViewHarness h;
  YSAVPrefs& prefs = YSAVPrefs::shared();
  struct {
    uint16_t bSnapToGrid;
    int32_t fxGridWidth, fxGridHeight, nGridSubdivisions, fxGridHOffset, fxGridVOffset;
  } saved{prefs.bSnapToGrid,       prefs.fxGridWidth,   prefs.fxGridHeight,
          prefs.nGridSubdivisions, prefs.fxGridHOffset, prefs.fxGridVOffset};
};

TEST_F(ViewGuides, AGuideCatchesPointsWithinFivePixelsUnlessTheGridSnaps)
{
  ASSERT_TRUE(h.view->addGuideToPage(0, true, 40, 100, false));
  h.view->showGuides(true);
  bool horz = true;
  const int32_t pos = h.view->getGuidePos(h.view->guides().find(0)->horzGuides.at(0), &horz);
  EXPECT_TRUE(horz);
  prefs.bSnapToGrid = 0;
  // The reach includes its limit: 5 pixels away on either side is pulled onto the guide, 6 is not.
  // A horizontal guide leaves x alone.
  for (int32_t off : {5, -5, 6}) {
    SCOPED_TRACE(off);
    int32_t x = 7, y = pos + off;
    h.view->snapPoint(&x, &y, 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, std::abs(off) <= 5 ? pos : pos + off);
  }
  // With the grid snap on, guides are not looked at: a 10-point grid at
  // zoom 0.5 is 5 device pixels.
  prefs.bSnapToGrid = 1;
  prefs.fxGridWidth = prefs.fxGridHeight = 10 << 16;
  prefs.nGridSubdivisions = 1;
  prefs.fxGridHOffset = prefs.fxGridVOffset = 0;
  // 7 / 5 = 1.4 rounds to 1 step, so x becomes 5. The check on y adds 2 before the integer
  // division to round to nearest: 19 + 2 = 21 gives 20.
  int32_t x = 7, y = pos + 4;
  h.view->snapPoint(&x, &y, 0);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y % 5, 0);
  EXPECT_EQ(y, (pos + 4 + 2) / 5 * 5);
  // A zero-wide grid snaps to its 2-point floor.
  prefs.fxGridWidth = prefs.fxGridHeight = 0;
  // 2 points at zoom 0.5 are 1 device pixel, so a whole-pixel position is already on the grid.
  x = 3, y = 3;
  h.view->snapPoint(&x, &y, 0);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 3);
}

TEST_F(ViewGuides, HitTestFindsTheGuideAndDeleteRemovesIt)
{
  ASSERT_TRUE(h.view->addGuideToPage(0, false, 80, 30, true));
  h.view->showGuides(true);
  int32_t index = -1;
  bool horz = true;
  EXPECT_TRUE(h.view->guideHitTest(82, 300, &index, &horz));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(horz);
  // The miss leaves the selection in place, which deleteSelGuide needs. Deleting empties the list
  // but keeps the page's record, so find(0) can still be dereferenced.
  EXPECT_FALSE(h.view->guideHitTest(83, 300, &index, &horz));
  EXPECT_EQ(h.view->selGuidePage, 0);
  h.view->deleteSelGuide();
  EXPECT_TRUE(h.view->guides().find(0)->vertGuides.empty());
  EXPECT_EQ(h.view->selGuidePage, -1);
}

TEST_F(ViewGuides, AGuideOutsideTheCropBoxIsNotAdded)
{
  const QRectF dev = h.layout().getPageDevRect(0);
  // The page is 612 * 0.5 = 306 pixels wide, so 326 lies beyond its right edge. A refused guide
  // must not create a record for the page either.
  EXPECT_FALSE(h.view->addGuideToPage(0, false, int32_t(dev.width()) + 20, 10, false));
  EXPECT_EQ(h.view->guides().find(0), nullptr);
}

TEST_F(ViewGuides, MovingAGuideOffThePageRemovesIt)
{
  ASSERT_TRUE(h.view->addGuideToPage(0, true, 40, 100, true));
  h.view->showGuides(true);
  const QRectF page = h.layout().getPageRect(0);
  // Dragged up and dropped onto another place of the page: moved.
  h.view->newGuides(true, page.center());
  // Pointing the selection at the stored guide makes the mouse-up move that one; the size check
  // would see 2 if another were added.
  h.view->selGuidePage = 0;
  h.view->selGuideIndex = 0;
  h.view->bSelGuideHorz = true;
  h.view->mouseUpGuides(page.topLeft() + QPointF(10, 20));
  ASSERT_EQ(h.view->guides().find(0)->horzGuides.size(), 1u);
  bool horz = true;
  EXPECT_EQ(h.view->getGuidePos(h.view->guides().find(0)->horzGuides[0], &horz), 20);
  EXPECT_EQ(h.view->selGuidePage, 0);
  // Dropped above the page: gone.
  h.view->newGuides(true, page.center());
  h.view->selGuidePage = 0;
  h.view->selGuideIndex = 0;
  h.view->bSelGuideHorz = true;
  h.view->mouseUpGuides(QPointF(page.center().x(), page.top() - 200));
  EXPECT_TRUE(h.view->guides().find(0)->horzGuides.empty());
  EXPECT_FALSE(h.view->bGuidesCapture);
}

} // namespace

namespace {
// A global, because the cursor hook is given a plain function, which cannot carry state.
Qt::CursorShape gGuideCursor = Qt::ArrowCursor;
void recordGuideCursor(const QCursor& cursor)
{
  gGuideCursor = cursor.shape();
}
} // namespace

// At a rotation of 90 the page's horizontal guide becomes an upright line, so pos is an x
// coordinate and dragging goes sideways, hence the horizontal resize cursor.
TEST(TurnedPageGuides, TheResizeCursorFollowsTheGuideAsItRunsOnScreen)
{
  std::vector<FakePage> pages = uniformPages(1);
  pages[0].rotate = 90;
  ViewHarness h(pages);
  h.layOut(2, 0, 0.5);
  h.layout().setLogicalPageNum(0);
  ASSERT_TRUE(h.view->addGuideToPage(0, true, 40, 100, false));
  h.view->showGuides(true);
  bool horz = true;
  const int32_t pos = h.view->getGuidePos(h.view->guides().find(0)->horzGuides.at(0), &horz);
  ASSERT_FALSE(horz) << "the page's horizontal guide runs up and down on screen";

  DVSysSetCursorApplyProc(&recordGuideCursor);
  gGuideCursor = Qt::ArrowCursor;
  const bool set = h.view->guideAdjustCursor(pos, 10);
  // Unhooked before the checks, so the recorder does not stay installed for later tests.
  DVSysSetCursorApplyProc(nullptr);
  EXPECT_TRUE(set);
  EXPECT_EQ(gGuideCursor, Qt::SizeHorCursor);
}
