// The thumbnail grid's geometry: sizes, columns, centring, right-to-left
// order and the rows a rectangle meets.
#include "BuildinPanel/Thumbnail/YSThumbnailLayout.h"

#include <gtest/gtest.h>

// A page is scaled by whichever side reaches its box first. At index 0 the box is 39 x 34, so 612
// x 792 is held by its height; at index 14 the box is 681 wide, so 2000 x 500 scales by 0.3405 to
// 681 x 170.25. Indexes outside the table take the nearest end, and a side of zero or less gives
// an empty size.
TEST(ThumbLayout, PagesFitTheBoxOfTheirSizeIndex)
{
  struct Case {
    int index;
    double pageW, pageH;
    QSizeF fitted;
  };
  const Case cases[] = {
      {0, 390, 340, {39, 34}},
      {14, 681, 811, {681, 811}},
      {0, 612, 792, {612 * 34.0 / 792, 34}},
      {14, 2000, 500, {681, 170.25}},
      {5, 0, 792, {0, 0}},
      {5, 612, -1, {0, 0}},
      {-3, 390, 340, {39, 34}},
      {99, 681, 811, {681, 811}},
  };
  for (const Case& c : cases) {
    YSThumbnailLayout layout;
    layout.setSizeIndex(c.index);
    const QSizeF fitted = layout.fitPage(c.pageW, c.pageH);
    EXPECT_NEAR(fitted.width(), c.fitted.width(), 0.01) << c.index << " " << c.pageW;
    EXPECT_NEAR(fitted.height(), c.fitted.height(), 0.01) << c.index << " " << c.pageW;
  }
  // Row 0 is wider than row 1 and lower than it is wide.
  EXPECT_GT(YSThumbnailLayout::thumbSize(0).width(), YSThumbnailLayout::thumbSize(1).width());
  EXPECT_LT(YSThumbnailLayout::thumbSize(0).height(), YSThumbnailLayout::thumbSize(0).width());
}

TEST(ThumbLayout, ColumnsFollowTheWidthAndTheGridIsCentred)
{
  // Index 5: cells 88 x 125 on a pitch of 93 x 130.
  struct Case {
    const char* name;
    double clientW;
    bool r2l;
    int cols;
    double frameW;
    double page0X, page1X;
  };
  // Two columns take 2 * 93 + 5 = 191. In a width of 250 the spare 59 is halved and rounded down
  // to 29, so the first cell starts at 29 + 5 = 34 and the next at 127. The frame is one less than
  // the wider of grid and client: 190 or 249.
  const Case cases[] = {
      {"narrower than one cell keeps one column", 50, false, 1, 97, 5, 5},
      {"exactly two pitches", 186, false, 2, 190, 5, 98},
      {"wider: the grid is centred", 250, false, 2, 249, 34, 127},
      {"right to left: page 0 at the right", 250, true, 2, 249, 127, 34},
  };
  for (const Case& c : cases) {
    YSThumbnailLayout layout;
    layout.setPageCount(5);
    layout.setRightToLeft(c.r2l);
    const QSizeF frame = layout.layOut(QSizeF(c.clientW, 200));
    EXPECT_EQ(layout.numCols(), c.cols) << c.name;
    EXPECT_EQ(frame.width(), c.frameW) << c.name;
    EXPECT_EQ(layout.cellRect(0).x(), c.page0X) << c.name;
    EXPECT_EQ(layout.cellRect(1).x(), c.page1X) << c.name;
    EXPECT_EQ(layout.cellRect(0).size(), QSizeF(88, 125)) << c.name;
  }
}

TEST(ThumbLayout, TheFrameCoversEveryRowAndRangesMeetTheRowsShown)
{
  YSThumbnailLayout layout;
  layout.setPageCount(10);
  const QSizeF frame = layout.layOut(QSizeF(190, 100));
  // Five rows of 130 and the bottom margin.
  EXPECT_EQ(frame.height(), 5 * 130 + 5 - 1);
  // Page 9 is in row 4, column 1, so x is 5 + 93 = 98.
  EXPECT_EQ(layout.cellRect(9).topLeft(), QPointF(98, 4 * 130 + 5));

  struct Case {
    QRectF rect;
    int32_t first, last;
  };
  // Edges count as meeting: the rectangle from 130 to 260 touches the bottom of row 0 and the top
  // of row 2, so it gives pages 0 to 5. One that runs past the last row stops at page 9.
  const Case cases[] = {
      {{0, 0, 190, 100}, 0, 1},
      {{0, 130, 190, 130}, 0, 5},
      {{0, 300, 190, 100}, 4, 7},
      {{0, 600, 190, 400}, 8, 9},
  };
  for (const Case& c : cases) {
    int32_t first = -1, last = -1;
    ASSERT_TRUE(layout.pageRange(c.rect, &first, &last));
    EXPECT_EQ(first, c.first) << c.rect.y();
    EXPECT_EQ(last, c.last) << c.rect.y();
  }
  // An empty rectangle meets no page, and the null outputs must not be written.
  EXPECT_FALSE(layout.pageRange(QRectF(), nullptr, nullptr));
}

TEST(ThumbLayout, ImageAndLabelSitInTheirCell)
{
  const QRectF cell(5, 5, 88, 125);
  const QRectF image = YSThumbnailLayout::imageRect(cell, QSizeF(81, 105));
  // The image is centred across the cell, (88 - 81) / 2 = 3.5 in from its left edge, and starts at
  // its top.
  EXPECT_EQ(image, QRectF(8.5, 5, 81, 105));
  // The text width of 20 grows by 10, centred on the image, and the label starts 5 below the
  // image's bottom at 110.
  EXPECT_EQ(YSThumbnailLayout::labelRect(cell, image, 20, true), QRectF(34, 115, 30, 15));
  // A long label is as wide as the cell.
  EXPECT_EQ(YSThumbnailLayout::labelRect(cell, image, 500, true).width(), 88);
  EXPECT_TRUE(YSThumbnailLayout::labelRect(cell, image, 20, false).isEmpty());
  // A page without area: its label sits just below the middle of the image area.
  const QRectF none = YSThumbnailLayout::imageRect(cell, QSizeF(0, 0));
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(YSThumbnailLayout::labelRect(cell, none, 20, true).y(), 57.5 + 5);
}
