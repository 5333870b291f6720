/*
 * Scales points and rectangles between view and backing-store units, rounding only on the way to
 * pixels and in integralRectInward.
 */
#include "PageView/YSBackingConversion.h"

#include <algorithm>
#include <cmath>

QPointF convertPointToBackingEx(QPointF point, double scale)
{
  return {std::floor(point.x() * scale), std::floor(point.y() * scale)};
}

QPointF convertPointFromBackingEx(QPointF point, double scale)
{
  if (scale == 0)
    return {};
  return {point.x() / scale, point.y() / scale};
}

QRectF convertRectToBackingEx(const QRectF& rect, double scale)
{
  const QRectF r = rect.normalized();
  // Edges are rounded, not the width: 1.2 to 2.2 at scale 1.5 is 1.8 to 3.3, so left is 1 and the
  // width 3.
  const double left = std::floor(r.left() * scale), top = std::floor(r.top() * scale);
  const double right = std::ceil(r.right() * scale), bottom = std::ceil(r.bottom() * scale);
  return {left, top, right - left, bottom - top};
}

QRectF convertRectFromBackingEx(const QRectF& rect, double scale)
{
  if (scale == 0)
    return {};
  return {rect.x() / scale, rect.y() / scale, rect.width() / scale, rect.height() / scale};
}

QRectF integralRectInward(const QRectF& rect)
{
  const QRectF r = rect.normalized();
  const double left = std::ceil(r.left()), top = std::ceil(r.top());
  const double right = std::floor(r.right()), bottom = std::floor(r.bottom());
  // From 1.2 to 1.8 the edges cross, left 2 and right 1, and the width becomes 0 instead of -1.
  return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}
