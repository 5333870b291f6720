/*
 * Checks the arithmetic that places several pages on one sheet: the grid a style gives, the order
 * in which pages fill its cells, the cells' rectangles and the sides of a booklet. Orders are
 * lists of zero-based page indices, one per cell, in which -1 leaves a cell blank. The functions
 * take plain values or a PrintInfo, so no printer or document is needed.
 */
#include "Print/PrintInfo.h"
#include "Print/SheetLayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SheetLayout;
using List = std::vector<int64_t>;

namespace {

List upTo(int64_t n)
{
  List l;
  for (int64_t i = 0; i < n; ++i)
    l.push_back(i);
  return l;
}

} // namespace

TEST(SheetLayout, GridsByStyleAndPaper)
{
  struct Case {
    int32_t style, rows, cols, orientation;
    Grid want;
  };
  // Style 0 is turned in both orientations; styles 2 and 6 swap their two numbers with the
  // orientation, and style 5 does not.
  const Case cases[] = {
      {0, 1, 2, 1, {2, 1, true}},  {0, 1, 2, 2, {2, 1, true}},  {1, 1, 2, 1, {2, 2, false}},
      {2, 1, 2, 1, {2, 3, false}}, {2, 1, 2, 2, {3, 2, false}}, {4, 1, 2, 1, {4, 4, false}},
      {5, 3, 2, 1, {3, 2, false}}, {5, 3, 2, 2, {3, 2, false}}, {6, 1, 2, 2, {2, 1, false}},
      {6, 1, 2, 1, {1, 2, false}},
  };
  for (const Case& c : cases) {
    PrintInfo info;
    info.sheetStyle = c.style;
    info.sheetRows = c.rows;
    info.sheetCols = c.cols;
    const Grid g = SheetGrid(info, c.orientation);
    EXPECT_EQ(g.cols, c.want.cols) << c.style << "/" << c.orientation;
    EXPECT_EQ(g.rows, c.want.rows) << c.style << "/" << c.orientation;
    EXPECT_EQ(g.turned, c.want.turned) << c.style << "/" << c.orientation;
  }
}

TEST(SheetLayout, SheetOrders)
{
  PrintInfo info;
  const Grid two{2, 1, false}, four{2, 2, false};
  // Five pages two per sheet, reversed (the list arrives reversed).
  info.reverse = true;
  // Sheets come last first but keep their pages ascending, so page 4 shares its sheet with a
  // blank.
  EXPECT_EQ(SheetOrder({4, 3, 2, 1, 0}, info, two), (List{4, -1, 2, 3, 0, 1}));
  info.reverse = false;
  info.pageOrder = 2;
  EXPECT_EQ(SheetOrder(upTo(4), info, four), (List{0, 2, 1, 3}));
  info.pageOrder = 1;
  EXPECT_EQ(SheetOrder(upTo(4), info, four), (List{1, 0, 3, 2}));
  info.pageOrder = 3;
  EXPECT_EQ(SheetOrder(upTo(3), info, four), (List{2, 0, -1, 1}));
  EXPECT_EQ(transToBooklet(upTo(8)), (List{7, 0, 1, 6, 5, 2, 3, 4}));
  // Five pages are padded to eight, and indices 5, 6 and 7 become -1. A second argument of 3 swaps
  // the two pages of each pair.
  EXPECT_EQ(BookletOrder(upTo(5), 0), (List{-1, 0, 1, -1, -1, 2, 3, 4}));
  EXPECT_EQ(BookletOrder(upTo(5), 3), (List{0, -1, -1, 1, 2, -1, 4, 3}));
  EXPECT_TRUE(BookletOrder(upTo(5), 4).empty());
}

TEST(SheetLayout, CellsTileThePaper)
{
  // Style 0: the first page fills the upper half, the second the lower.
  const Grid turned{2, 1, true};
  // top is greater than bottom because y grows upwards.
  const tagRECT a = SheetCell(0, turned, 600, 800), b = SheetCell(1, turned, 600, 800);
  EXPECT_EQ((std::vector<float>{a.left, a.top, a.right, a.bottom}),
            (std::vector<float>{0, 800, 600, 400}));
  EXPECT_EQ((std::vector<float>{b.left, b.top, b.right, b.bottom}),
            (std::vector<float>{0, 400, 600, 0}));
  const tagRECT c = SheetCell(3, Grid{2, 2, false}, 600, 800);
  EXPECT_EQ((std::vector<float>{c.left, c.top, c.right, c.bottom}),
            (std::vector<float>{300, 400, 600, 0}));
  EXPECT_TRUE(BookletStacked(600, 800, 0));
  EXPECT_FALSE(BookletStacked(600, 800, 2));
  EXPECT_FALSE(BookletStacked(800, 600, 1));
}

TEST(SheetLayout, BookletSidesStayWithinTheBooklet)
{
  struct Case {
    int32_t from, to, subset;
    bool reverse;
    List want;
  };
  // Twelve cells at four per sheet make three sheets, and each value is the first cell of a side:
  // sheet 2 holds sides 4 and 6. Subset 1 keeps the first side of a sheet, 2 the second, and a
  // range such as -7 to 9 is cut to 1 to 3.
  const Case cases[] = {
      {1, 3, 0, false, {0, 2, 4, 6, 8, 10}},
      {2, 2, 0, false, {4, 6}},
      {1, 3, 1, false, {0, 4, 8}},
      {1, 3, 2, false, {2, 6, 10}},
      {0, 1, 0, false, {0, 2}},
      {-7, 9, 0, false, {0, 2, 4, 6, 8, 10}},
      {4, 9, 0, false, {8, 10}},
      {1, 2, 0, true, {6, 4, 2, 0}},
  };
  for (const Case& c : cases) {
    PrintInfo info;
    info.bookletSheetFrom = c.from;
    info.bookletSheetTo = c.to;
    info.bookletSubset = c.subset;
    info.reverse = c.reverse;
    EXPECT_EQ(BookletSides(12, info), c.want) << c.from << "-" << c.to << "/" << c.subset;
  }
}
