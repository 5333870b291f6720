/*
 * Checks how the pages to print are spread over sheets of paper for each page-handling panel.
 * UpdatePaperLayout reads the settings in a PrintInfo and fills the layout inside that same
 * record, so it has to run again after a setting changes. A sheet lists its cells row by row, with
 * -1 for an empty cell. GetSheetPages and GetBookletPages then copy one sheet or side of that
 * finished layout into an array of the caller's.
 */
#include "Print/PaperLayout.h"
#include "Print/PrintInfo.h"
#include "Print/SheetPagesData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Cells = std::vector<int32_t>;
using Sheets = std::vector<Cells>;

Sheets sheetsOf(const PrintInfo& info)
{
  Sheets out;
  const PageToPapersInfo& layout = info.paperLayout;
  for (int32_t i = 0; i < layout.PaperCount(); ++i) {
    const auto pages = layout.Paper(i).pages;
    out.emplace_back(pages.begin(), pages.end());
  }
  return out;
}

// The index is the number a sheet got when it was made. It differs from its position in the list
// once sheets are reversed or left out.
Cells indexesOf(const PrintInfo& info)
{
  Cells out;
  for (int32_t i = 0; i < info.paperLayout.PaperCount(); ++i)
    out.push_back(info.paperLayout.Paper(i).index);
  return out;
}

// Works on its own copy, so the record passed in keeps its old layout.
PrintInfo laidOut(PrintInfo info)
{
  PrintDataUtil::UpdatePaperLayout(info);
  return info;
}

PrintInfo nUp(int32_t pages, int32_t style, int32_t order = 0, bool reverse = false)
{
  PrintInfo info;
  info.pageCount = pages;
  info.pageSizeType = PrintInfo::kSheetPanel;
  info.sheetStyle = style;
  info.pageOrder = order;
  info.reverse = reverse;
  return laidOut(info);
}

// The default last sheet, 99, lies far past the booklets used here, so the whole booklet is laid
// out unless a case narrows it.
PrintInfo booklet(int32_t pages, int32_t binding = 0, int32_t from = 1, int32_t to = 99,
                  int32_t subset = 0, bool reverse = false)
{
  PrintInfo info;
  info.pageCount = pages;
  info.pageSizeType = PrintInfo::kBookletPanel;
  info.bookletBinding = binding;
  info.bookletSheetFrom = from;
  info.bookletSheetTo = to;
  info.bookletSubset = subset;
  info.reverse = reverse;
  return laidOut(info);
}

TEST(PaperLayoutTest, FourPerSheetPlacesSevenPagesInEveryOrder)
{
  // Order 0 fills rows from the left and order 1 rows from the right; order 2 fills columns from
  // the left and order 3 columns from the right. With order 3 the second sheet reads 6, 4 above
  // -1, 5, as the eighth place is empty. Reverse swaps whole sheets and leaves the cells in them
  // alone.
  const struct {
    int32_t order;
    bool reverse;
    Sheets sheets;
  } cases[] = {
      {0, false, {{0, 1, 2, 3}, {4, 5, 6, -1}}}, {1, false, {{1, 0, 3, 2}, {5, 4, -1, 6}}},
      {2, false, {{0, 2, 1, 3}, {4, 6, 5, -1}}}, {3, false, {{2, 0, 3, 1}, {6, 4, -1, 5}}},
      {0, true, {{4, 5, 6, -1}, {0, 1, 2, 3}}},  {3, true, {{6, 4, -1, 5}, {2, 0, 3, 1}}},
  };
  for (const auto& c : cases) {
    const PrintInfo info = nUp(7, 1, c.order, c.reverse);
    EXPECT_EQ(info.paperLayout.numRows, 2);
    EXPECT_EQ(info.paperLayout.numCols, 2);
    EXPECT_EQ(sheetsOf(info), c.sheets) << c.order << " " << c.reverse;
    // Sheets keep the running number they were made with.
    EXPECT_EQ(indexesOf(info), c.reverse ? Cells({1, 0}) : Cells({0, 1}));
  }
}

TEST(PaperLayoutTest, EachSheetStyleHasItsGrid)
{
  // Styles 0 to 4 are given custom fields too, which must not change their fixed grids.
  const struct {
    int32_t style;
    int32_t cols, rows; // custom fields
    int32_t gridRows, gridCols;
  } cases[] = {
      {0, 2, 1, 1, 2},
      {1, 2, 1, 2, 2},
      {2, 2, 1, 3, 2},
      {3, 2, 1, 4, 2},
      {4, 2, 1, 4, 4},
      // Custom: the columns field gives the grid's rows.
      {5, 3, 2, 3, 2},
      // Nothing the dialog can make: one page per sheet.
      {5, 0, 2, 1, 1},
      {5, 3, -1, 1, 1},
      {5, 100, 1, 1, 1},
      {6, 2, 1, 1, 1},
      {-1, 2, 1, 1, 1},
  };
  for (const auto& c : cases) {
    PrintInfo info;
    info.pageCount = 3;
    info.pageSizeType = PrintInfo::kSheetPanel;
    info.sheetStyle = c.style;
    info.sheetCols = c.cols;
    info.sheetRows = c.rows;
    PrintDataUtil::UpdatePaperLayout(info);
    const PageToPapersInfo& layout = info.paperLayout;
    EXPECT_EQ(layout.numRows, c.gridRows) << c.style << " " << c.cols << "x" << c.rows;
    EXPECT_EQ(layout.numCols, c.gridCols) << c.style << " " << c.cols << "x" << c.rows;
    EXPECT_EQ(layout.pagesPerPaper, c.gridRows * c.gridCols);
    const int32_t perSheet = c.gridRows * c.gridCols;
    // Division rounded up: three pages at two per sheet give (3 + 1) / 2 = 2 sheets.
    EXPECT_EQ(layout.PaperCount(), (3 + perSheet - 1) / perSheet);
  }
}

TEST(PaperLayoutTest, BookletSidesPairOuterAndInnerPages)
{
  // Pages are padded to a multiple of four and paired from the outside in, front and back in turn.
  // Five pages are padded to eight, so the first side pairs the blank eighth page with page 0.
  // Bindings 1 and 3 mirror each side. A single page leaves its back wholly blank, and that side
  // is not made.
  const struct {
    int32_t pages;
    int32_t binding;
    Sheets sides;
  } cases[] = {
      {1, 0, {{-1, 0}}},
      {2, 0, {{-1, 0}, {1, -1}}},
      {4, 1, {{0, 3}, {2, 1}}},
      {4, 3, {{0, 3}, {2, 1}}},
      {4, 2, {{3, 0}, {1, 2}}},
      {5, 0, {{-1, 0}, {1, -1}, {-1, 2}, {3, 4}}},
      {8, 0, {{7, 0}, {1, 6}, {5, 2}, {3, 4}}},
      {0, 0, {}},
      {4, 4, {}}, // a binding the dialog does not offer prints nothing
  };
  for (const auto& c : cases) {
    const PrintInfo info = booklet(c.pages, c.binding);
    EXPECT_EQ(info.paperLayout.numCols, 2);
    EXPECT_EQ(sheetsOf(info), c.sides) << c.pages << " pages, binding " << c.binding;
  }
}

TEST(PaperLayoutTest, BookletSheetRangeSubsetAndReverseChooseTheSides)
{
  // The range counts sheets from one, and sheet n has the sides 2n - 2 and 2n - 1, so sheet 2
  // gives 2 and 3. Subset 1 keeps the fronts and subset 2 the backs. A first sheet of 0 acts as 1;
  // a first sheet past the end or an unknown subset gives nothing.
  const struct {
    int32_t from, to, subset;
    bool reverse;
    Cells indexes;
    Sheets sides;
  } cases[] = {
      {2, 2, 0, false, {2, 3}, {{5, 2}, {3, 4}}},
      {1, 2, 2, false, {1, 3}, {{1, 6}, {3, 4}}},
      {1, 2, 1, false, {0, 2}, {{7, 0}, {5, 2}}},
      {1, 1, 0, false, {0, 1}, {{7, 0}, {1, 6}}},
      {1, 2, 0, true, {3, 2, 1, 0}, {{3, 4}, {5, 2}, {1, 6}, {7, 0}}},
      {2, 2, 2, false, {3}, {{3, 4}}},
      {2, 2, 1, true, {2}, {{5, 2}}},
      {1, 2, 2, true, {3, 1}, {{3, 4}, {1, 6}}},
      {0, 1, 0, false, {0, 1}, {{7, 0}, {1, 6}}},
      {3, 9, 0, false, {}, {}},
      {1, 2, 5, false, {}, {}},
  };
  for (const auto& c : cases) {
    const PrintInfo info = booklet(8, 0, c.from, c.to, c.subset, c.reverse);
    EXPECT_EQ(indexesOf(info), c.indexes) << c.from << "-" << c.to << " subset " << c.subset;
    EXPECT_EQ(sheetsOf(info), c.sides) << c.from << "-" << c.to << " subset " << c.subset;
  }
}

TEST(PaperLayoutTest, SizeAndPosterPanelsPrintOnePagePerSheetInListOrder)
{
  for (int32_t panel : {PrintInfo::kSizePanel, PrintInfo::kPosterPanel}) {
    PrintInfo info;
    info.pageCount = 3;
    info.pageSizeType = panel;
    info.reverse = true;
    PrintDataUtil::UpdatePaperLayout(info);
    EXPECT_EQ(sheetsOf(info), (Sheets{{2}, {1}, {0}}));
    // Here reverse has already turned the page list round before sheets are made, so the indexes
    // still rise. With several pages per sheet the finished sheets are reversed instead, and their
    // indexes fall.
    EXPECT_EQ(indexesOf(info), (Cells{0, 1, 2}));
    EXPECT_EQ(info.paperLayout.pagesPerPaper, 1);
  }
  PrintInfo unknown;
  unknown.pageCount = 3;
  unknown.pageSizeType = 4;
  EXPECT_TRUE(sheetsOf(laidOut(unknown)).empty());
}

TEST(PaperLayoutTest, ALayoutIsRebuiltFromScratch)
{
  // Style 4 has sixteen cells, so nine pages share one sheet. Neither that sheet nor its page list
  // may remain when the same record is laid out again.
  PrintInfo info = nUp(9, 4);
  ASSERT_EQ(info.paperLayout.PaperCount(), 1);
  info.pageCount = 2;
  info.pageSizeType = PrintInfo::kSizePanel;
  PrintDataUtil::UpdatePaperLayout(info);
  EXPECT_EQ(sheetsOf(info), (Sheets{{0}, {1}}));
  EXPECT_EQ(info.paperLayout.pagesToPrint, (Cells{0, 1}));
  for (int32_t panel = 0; panel < 4; ++panel) {
    info.pageCount = 0;
    info.pageSizeType = panel;
    PrintDataUtil::UpdatePaperLayout(info);
    EXPECT_EQ(info.paperLayout.PaperCount(), 0) << panel;
  }
}

TEST(PaperLayoutTest, SheetAndSideCellsAreHandedOverWithTheirOccupiedCount)
{
  const PrintInfo sheets = nUp(7, 1);
  // The array must have as many cells as the grid. The returned count leaves out the empty ones,
  // so the last of seven pages makes it 3.
  SheetPagesData cells(4);
  EXPECT_EQ(PrintDataUtil::GetSheetPages(1, cells, sheets), 3);
  EXPECT_EQ((Cells{cells[0], cells[1], cells[2], cells[3]}), (Cells{4, 5, 6, -1}));

  const PrintInfo sides = booklet(5);
  SheetPagesData side(2);
  EXPECT_EQ(PrintDataUtil::GetBookletPages(3, side, sides), 2);
  EXPECT_EQ((Cells{side[0], side[1]}), (Cells{3, 4}));
  EXPECT_EQ(PrintDataUtil::GetBookletPages(2, side, sides), 1);
  EXPECT_EQ((Cells{side[0], side[1]}), (Cells{-1, 2}));
  // Five pages make four sides, 0 to 3, so these are the nearest numbers outside. The array still
  // holds the side read before and must be cleared.
  for (int32_t missing : {-1, 4}) {
    EXPECT_EQ(PrintDataUtil::GetBookletPages(missing, side, sides), 0);
    EXPECT_EQ((Cells{side[0], side[1]}), (Cells{-1, -1}));
  }
  // A larger array takes what the side has and stays empty beyond.
  SheetPagesData wide(3);
  // A value other than -1 shows that the cell past the side is really overwritten.
  wide[2] = 9;
  EXPECT_EQ(PrintDataUtil::GetBookletPages(3, wide, sides), 2);
  EXPECT_EQ(wide[2], -1);
}

TEST(PaperLayoutTest, ReverseRowsMirrorsEachRow)
{
  Cells grid{0, 1, 2, 3, 4, 5};
  PrintDataUtil::ReverseRows(grid, 2, 3);
  EXPECT_EQ(grid, (Cells{2, 1, 0, 5, 4, 3}));
}

TEST(PaperLayoutDeathTest, MisusedCellArraysStopTheProgram)
{
  // In this style the child process runs the test program afresh up to the death statement, which
  // avoids forking with other threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const PrintInfo sheets = nUp(7, 1);
  const auto copyIntoTwoCells = [&sheets] {
    SheetPagesData cells(2);
    PrintDataUtil::GetSheetPages(0, cells, sheets);
  };
  const auto writeBeyondTheEnd = [] {
    SheetPagesData cells(2);
    cells[2] = 0;
  };
  // Two rows of two need four cells, and the grid has three.
  const auto reverseAShortGrid = [] {
    Cells grid{0, 1, 2};
    PrintDataUtil::ReverseRows(grid, 2, 2);
  };
  EXPECT_DEATH(copyIntoTwoCells(), "wrong size");
  EXPECT_DEATH(writeBeyondTheEnd(), "outside the sheet");
  EXPECT_DEATH(reverseAShortGrid(), "wrong size");
}

} // namespace
