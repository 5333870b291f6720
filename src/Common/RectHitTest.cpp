#include "Common/RectHitTest.h"

#include "Common/StandardCursors.h"

#include <QPointF>
#include <QRectF>

namespace {

constexpr double kCornerReach = 10;

// Distances from the four visual edges; all zero or more inside. A point on
// the inner rectangle's edge counts as inside, so no point of the rectangle
// reads as outside and starts a new drag where the user meant to move.
int32_t zoneOf(bool corners, double margin, double left, double right, double top, double bottom)
{
  if (left >= margin && right >= margin && top >= margin && bottom >= margin)
    return kHitInside;
  const bool nearTop = corners && top < kCornerReach;
  const bool nearBottom = corners && bottom < kCornerReach;
  if (left < margin)
    return nearTop ? kHitTopLeft : nearBottom ? kHitBottomLeft : kHitLeft;
  if (right < margin)
    return nearTop ? kHitTopRight : nearBottom ? kHitBottomRight : kHitRight;
  const bool nearLeft = corners && left < kCornerReach;
  const bool nearRight = corners && right < kCornerReach;
  if (top < margin)
    return nearLeft ? kHitTopLeft : nearRight ? kHitTopRight : kHitTop;
  return nearLeft ? kHitBottomLeft : nearRight ? kHitBottomRight : kHitBottom;
}

// The platform's test: left and minimum-y edges inside, the others not.
bool inside(const QPointF& p, const QRectF& r)
{
  const QRectF n = r.normalized();
  return p.x() >= n.left() && p.x() < n.right() && p.y() >= n.top() && p.y() < n.bottom();
}

} // namespace

int32_t HitTest(bool corners, double margin, const QPointF& point, const QRectF& rect)
{
  if (!inside(point, rect))
    return kHitOutside;
  const QRectF r = rect.normalized();
  return zoneOf(corners, margin, point.x() - r.left(), r.right() - point.x(),
                r.bottom() - point.y(), point.y() - r.top());
}

int32_t HitTestEx(bool corners, double margin, const QPointF& point, const QRectF& rect)
{
  if (!inside(point, rect))
    return kHitOutside;
  const QRectF r = rect.normalized();
  return zoneOf(corners, margin, point.x() - r.left(), r.right() - point.x(), point.y() - r.top(),
                r.bottom() - point.y());
}

int32_t GetCursorId(int32_t zone)
{
  switch (zone) {
  case kHitLeft:
  case kHitRight:
    return kCursorResizeAcross;
  case kHitTop:
  case kHitBottom:
    return kCursorResizeUpDown;
  case kHitTopLeft:
  case kHitBottomRight:
    return kCursorResizeDiagonalDown;
  case kHitTopRight:
  case kHitBottomLeft:
    return kCursorResizeDiagonalUp;
  case kHitInside:
    return kCursorMove;
  default:
    return kCursorCrossHair;
  }
}
