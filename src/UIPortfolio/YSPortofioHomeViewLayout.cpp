/*
 * Computes a grid of fixed-size tiles from a width and an item count. prepare fixes the columns,
 * gap and content size, and the other methods only read them, so it must run again when either
 * input changes.
 */
#include "UIPortfolio/YSPortofioHomeViewLayout.h"

#include <algorithm>
#include <cmath>

void YSPortofioHomeViewLayout::prepare(int width, int count)
{
  width_ = float(width);
  count_ = std::max(count, 0);
  // Width 600 gives 590 / 190, so 3 columns with gaps of 60 / 4 = 15; 7 items then need 3 rows and
  // a height of 700.
  itemInRow_ = int32_t((width_ - kMargin) / kColumnPitch);
  if (itemInRow_ <= 0) {
    itemInRow_ = 1;
    itemGap_ = 0;
  } else {
    itemGap_ = (width_ - float(kTileWidth * itemInRow_)) / float(itemInRow_ + 1);
  }
  const int rows = (count_ + itemInRow_ - 1) / itemInRow_;
  contentSize_ = QSize(width, rows * kRowPitch + kMargin);
}

QRectF YSPortofioHomeViewLayout::exactFrameOf(int item) const
{
  const int row = item / itemInRow_;
  const int column = item % itemInRow_;
  double x = 0;
  if (itemInRow_ == 1)
    x = width_ * 0.5 - kTileWidth / 2;
  else if (count_ < itemInRow_)
    x = column * kColumnPitch + kMargin;
  else
    x = (itemGap_ + kTileWidth) * column + itemGap_;
  return QRectF(x, row * kRowPitch + kMargin, kTileWidth, kTileHeight);
}

QRect YSPortofioHomeViewLayout::frameOf(int item) const
{
  const QRectF exact = exactFrameOf(item);
  return QRect(int(std::floor(exact.x())), int(exact.y()), kTileWidth, kTileHeight);
}

std::vector<int> YSPortofioHomeViewLayout::itemsIn(const QRect& rect) const
{
  std::vector<int> items;
  if (count_ == 0 || rect.isEmpty())
    return items;
  // Only the rows the rectangle spans are visited.
  const int firstRow = std::max(0, (rect.top() - kMargin) / kRowPitch);
  const int lastRow = std::max(0, (rect.bottom() - kMargin) / kRowPitch);
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = 0; column < itemInRow_; ++column) {
      const int item = row * itemInRow_ + column;
      // Items are numbered row by row, so none after this one can exist.
      if (item >= count_)
        return items;
      if (frameOf(item).intersects(rect))
        items.push_back(item);
    }
  return items;
}
