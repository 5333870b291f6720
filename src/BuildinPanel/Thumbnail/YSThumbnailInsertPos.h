// Where pages dropped on the thumbnail grid go, and the bar that shows it.
#pragma once

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <vector>

struct YSThumbnailInsertPos {
  // The dropped pages go before this page; the page count means at the
  // end; -1 without visible pages.
  int32_t pos = -1;
  QRectF bar;
};

// cells are those of the visible pages first, first + 1, ...; numCols 1
// gives horizontal bars between rows, more give vertical bars between
// cells, mirrored when rightToLeft.
YSThumbnailInsertPos ThumbInsertPosAt(const std::vector<QRectF>& cells, int32_t first,
                                      int32_t numCols, bool rightToLeft, const QPointF& point);
