/*
 * Moves the edges of a rectangle after the pointer, handling x and y apart, and lets an edge pass
 * the opposite one without the size turning negative. The caller keeps rect, zone and ptOld
 * between calls, as each call continues from what the last one left in them.
 */
#include "ScreenShot/CaptureEdges.h"

#include "Common/RectHitTest.h"

#include <algorithm>

namespace {

bool isOneOf(uint64_t zone, uint64_t a, uint64_t b, uint64_t c)
{
  return zone == a || zone == b || zone == c;
}

// Left (or bottom) edge by d; crossing the opposite edge swaps the roles.
// Answers whether it crossed.
bool moveLow(double& low, double& size, double d)
{
  // Low 10, size 20 and d 25 would leave a size of -5, so the old high edge, 30, becomes the low
  // one and the size is 5. A size of exactly 0 does not count as crossing.
  if (size - d >= 0) {
    low += d;
    size -= d;
    return false;
  }
  const double high = low + size;
  const double moved = low + d;
  low = high;
  size = moved - high;
  return true;
}

// Right (or top) edge by d.
bool moveHigh(double& low, double& size, double d)
{
  // With low 10, size 20 and d -25 the moved edge lands at 5, which becomes the low edge, and the
  // old low edge at 10 is now the high one.
  if (size + d >= 0) {
    size += d;
    return false;
  }
  const double oldLow = low;
  low = low + size + d;
  size = oldLow - low;
  return true;
}

} // namespace

void CaptureDragEdges(QRectF& rect, uint64_t& zone, QPointF& ptOld, const QPointF& point,
                      const QRectF* moveBounds)
{
  double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
  if (isOneOf(zone, kHitLeft, kHitTopLeft, kHitBottomLeft)) {
    // After a crossing, zone names the right side, so the next test runs as well. As ptOld now
    // lies on the moved edge, that step covers just the distance still left to the pointer. A
    // corner keeps its top or bottom half for the tests on y.
    if (moveLow(x, w, point.x() - ptOld.x())) {
      zone = zone == kHitLeft ? kHitRight : zone == kHitTopLeft ? kHitTopRight : kHitBottomRight;
      ptOld.setX(x + w);
    } else {
      ptOld.setX(x);
    }
  }
  if (isOneOf(zone, kHitRight, kHitTopRight, kHitBottomRight)) {
    if (moveHigh(x, w, point.x() - ptOld.x())) {
      zone = zone == kHitRight ? kHitLeft : zone == kHitTopRight ? kHitTopLeft : kHitBottomLeft;
      ptOld.setX(x);
    } else {
      ptOld.setX(x + w);
    }
  }
  if (isOneOf(zone, kHitBottom, kHitBottomLeft, kHitBottomRight)) {
    if (moveLow(y, h, point.y() - ptOld.y())) {
      zone = zone == kHitBottom ? kHitTop : zone == kHitBottomLeft ? kHitTopLeft : kHitTopRight;
      ptOld.setY(y + h);
    } else {
      ptOld.setY(y);
    }
  }
  if (isOneOf(zone, kHitTop, kHitTopLeft, kHitTopRight)) {
    if (moveHigh(y, h, point.y() - ptOld.y())) {
      zone = zone == kHitTop ? kHitBottom : zone == kHitTopLeft ? kHitBottomLeft : kHitBottomRight;
      ptOld.setY(y);
    } else {
      ptOld.setY(y + h);
    }
  }
  if (zone == kHitInside && moveBounds) {
    const QRectF& b = *moveBounds;
    // With bounds 0 to 100 and a rectangle from 70 to 90, a pointer step of 30 is cut to 10. If
    // the rectangle is larger than the bounds, the low edge wins.
    const double dx =
        std::max(b.x() - x, std::min(point.x() - ptOld.x(), b.x() + b.width() - (x + w)));
    const double dy =
        std::max(b.y() - y, std::min(point.y() - ptOld.y(), b.y() + b.height() - (y + h)));
    x += dx;
    y += dy;
    // Advances by the distance really moved, so a pointer that overshot must come back over the
    // excess before the rectangle follows again.
    ptOld += QPointF(dx, dy);
  }
  rect = QRectF(x, y, w, h);
}
