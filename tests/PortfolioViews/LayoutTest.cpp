// The tile grid's arrangement for widths and counts.
#include "UIPortfolio/YSPortofioHomeViewLayout.h"

#include <gtest/gtest.h>

// Checks where the layout puts 180 by 220 tiles and which of them a rectangle touches, always
// after prepare has set width and count. At 800 wide, four tiles leave 80 for five gaps of 16, and
// ten items fill three rows: 3 * 220 + 4 * 10 = 700.
TEST(TileLayout, PlacesTilesByWidthAndCount)
{
  struct Case {
    int width;
    int count;
    // At 389 two columns would need 2 * 180 + 3 * 10 = 390, so one centred column remains: (389 -
    // 180) / 2 = 104.5.
    std::vector<double> xs; // of the first items
    int contentHeight;
  } cases[] = {
      {800, 10, {16, 212, 408, 604, 16}, 700},
      {389, 3, {104.5, 104.5}, 700},
      {199, 1, {9.5}, 240},
      {800, 2, {10, 200}, 240},
      {800, 0, {}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.count << " items");
    YSPortofioHomeViewLayout layout;
    layout.prepare(c.width, c.count);
    EXPECT_EQ(layout.contentSize().height(), c.contentHeight);
    for (size_t i = 0; i < c.xs.size(); ++i) {
      const QRectF frame = layout.exactFrameOf(int(i));
      EXPECT_DOUBLE_EQ(frame.x(), c.xs[i]) << "item " << i;
      EXPECT_EQ(frame.size(), QSizeF(180, 220));
    }
  }
}

TEST(TileLayout, FindsOnlyTheTilesARectangleMeets)
{
  YSPortofioHomeViewLayout layout;
  layout.prepare(800, 10);
  EXPECT_EQ(layout.itemsIn(QRect(0, 0, 800, 100)), (std::vector<int>{0, 1, 2, 3}));
  // Rows start at 10, 240 and 470, so this strip meets the third row alone.
  EXPECT_EQ(layout.itemsIn(QRect(0, 470, 800, 10)), (std::vector<int>{8, 9}));
  EXPECT_EQ(layout.itemsIn(QRect(200, 0, 5, 5)), std::vector<int>{});
  EXPECT_EQ(layout.frameOf(5).y(), 240);
}
