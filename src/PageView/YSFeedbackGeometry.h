// The shapes of the page view's feedback drawing, in view points or device
// pixels, apart from any painter: outline rectangles, handle squares and
// bevel strips.
#pragma once

#include "Common/DeviceGeometry.h"

#include <QRectF>

#include <vector>

struct YSOutlineGeometry {
  QRectF rect;  // the path to stroke
  double width; // the pen width in points
};

// The stroked rectangle and width of an outline of view rectangle V with
// a line width in device pixels at the given scale.
YSOutlineGeometry outlineGeometry(const QRectF& view, int32_t lineWidth, double scale);

// The handle squares of device rectangle R inset by lineWidth, in drawing
// order, each clipped to R (empty ones left out).
std::vector<DVRect> handleSquares(const DVRect& rect, bool midPoints, int32_t lineWidth);

// The four strips of a one-point bevel: top and left (first colour), then
// right and bottom (second colour).
struct YSBevelStrips {
  QRectF top, left, right, bottom;
};
YSBevelStrips bevelStrips(const QRectF& view);
