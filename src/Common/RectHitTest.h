// Where a point falls on a rectangle with grab bands along its edges, as the
// crop tools and the page-tag editor resize it, and the cursor of each place.
#pragma once

#include <cstdint>

class QPointF;
class QRectF;

// Zones as the user sees them.
enum RectHitZone : int32_t {
  kHitLeft = 0,
  kHitTop = 1,
  kHitRight = 2,
  kHitBottom = 3,
  kHitTopLeft = 4,
  kHitTopRight = 5,
  kHitBottomLeft = 6,
  kHitBottomRight = 7,
  kHitInside = 8,
  kHitOutside = 9,
};

// Outside the rectangle 9; inside it by at least margin on every side 8;
// otherwise the band's edge, or with corners a corner zone within 10 units of
// the rectangle's corner. Every point inside the rectangle gets 0 to 8.
// HitTest: larger y is up (the top edge is the maximum y).
int32_t HitTest(bool corners, double margin, const QPointF& point, const QRectF& rect);
// HitTestEx: larger y is down (the top edge is the minimum y).
int32_t HitTestEx(bool corners, double margin, const QPointF& point, const QRectF& rect);

// The standard cursor number of a zone: edges resize across, corners
// diagonally, inside moves; any other zone is the cross-hair (1000).
int32_t GetCursorId(int32_t zone);
