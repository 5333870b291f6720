/*
 * Walks the visible cells in page order until it finds one the point comes before, and answers
 * that position with a bar beside the cell. A single column compares heights with cell middles;
 * several columns skip the rows above the point, then compare sideways.
 */
#include "BuildinPanel/Thumbnail/YSThumbnailInsertPos.h"

namespace {

constexpr double kBarWidth = 3;
constexpr double kLabelBand = 20;
constexpr double kInset = 15;

QRectF horizontalBar(const QRectF& cell, double y)
{
  return QRectF(cell.left(), y, cell.width(), kBarWidth).adjusted(10, 0, -10, 0);
}

// Beside the cell, over its image part only.
QRectF verticalBar(const QRectF& cell, bool after)
{
  // Either way the bar stands 1 unit clear: a cell starting at 100 gets a bar from 96 to 99.
  const double x = after ? cell.right() + 1 : cell.left() - 4;
  return QRectF(x, cell.top() + kInset, kBarWidth, cell.height() - kLabelBand - 2 * kInset);
}

} // namespace

YSThumbnailInsertPos ThumbInsertPosAt(const std::vector<QRectF>& cells, int32_t first,
                                      int32_t numCols, bool rightToLeft, const QPointF& point)
{
  if (cells.empty())
    return {};
  const auto last = first + int32_t(cells.size()) - 1;
  if (numCols <= 1) {
    for (int32_t i = first; i <= last; ++i) {
      const QRectF& cell = cells[std::size_t(i - first)];
      if (cell.center().y() > point.y())
        return {i, horizontalBar(cell, cell.top() - 4)};
    }
    const QRectF& cell = cells.back();
    return {last + 1, horizontalBar(cell, cell.bottom() + 1)};
  }
  for (int32_t i = first; i <= last; ++i) {
    const QRectF& cell = cells[std::size_t(i - first)];
    // Rows above the point.
    if (cell.bottom() + 2.5 <= point.y())
      continue;
    // In right-to-left rows the earlier side is the right half, so the bar changes sides too.
    const bool before = rightToLeft ? cell.center().x() < point.x() : cell.center().x() > point.x();
    if (before)
      return {i, verticalBar(cell, rightToLeft)};
    // Past the middle of the last cell of its row.
    if ((i + 1) % numCols == 0)
      return {i + 1, verticalBar(cell, !rightToLeft)};
  }
  return {last + 1, verticalBar(cells.back(), !rightToLeft)};
}
