// The capture's geometry: arrow heads of every direction and length, the
// selection's edges dragged across each other, and moves kept in the view.
#include "Common/RectHitTest.h"
#include "ScreenShot/CYTagInfo.h"
#include "ScreenShot/CaptureEdges.h"

#include <gtest/gtest.h>

namespace {

// Tables of inputs and expected results for two calculations: the arrow head made from two points
// and a line width, and the step that drags a selection's edges or the whole selection. Arrow
// points may carry rounding from a sloped direction, so they are compared within 1e-9. The drag
// step changes the rectangle, the zone and the reference point in place, so each row starts from
// fresh copies.
void expectNear(const QPointF& a, const QPointF& b, const char* what)
{
  EXPECT_NEAR(a.x(), b.x(), 1e-9) << what;
  EXPECT_NEAR(a.y(), b.y(), 1e-9) << what;
}

TEST(CaptureArrowHead, EveryDirectionAndLength)
{
  // The base is the middle of the head's back edge. In the sloped row the arrow is 50 long with
  // direction (0.6, 0.8), so the base is (30 - 43 x 0.6, 40 - 43 x 0.8) = (4.2, 5.6), and the
  // corners lie 29 to each side of it. A 5 long arrow with a 10 long head has its base behind the
  // start, at y -5, so there is no shaft.
  struct Case {
    const char* name;
    QPointF start, end;
    int32_t width;
    bool drawn, shaft;
    // In the rows that are drawn, c1 is the corner with the smaller x, or the smaller y where both
    // x are equal. It is not on the same side of the arrow for every direction.
    QPointF base, c1, c2;
  } const cases[] = {
      {"up", {0, 0}, {0, 100}, 2, true, true, {0, 90}, {-3, 90}, {3, 90}},
      {"down", {0, 100}, {0, 0}, 2, true, true, {0, 10}, {-3, 10}, {3, 10}},
      {"right", {0, 0}, {100, 0}, 1, true, true, {92, 0}, {92, -3}, {92, 3}},
      {"left", {100, 0}, {0, 0}, 1, true, true, {8, 0}, {8, -3}, {8, 3}},
      // Width 18: head 43 long, half-base 29.
      {"sloped", {0, 0}, {30, 40}, 18, true, true, {4.2, 5.6}, {-19, 23}, {27.4, -11.8}},
      {"shorter than its head", {0, 0}, {0, 5}, 2, true, false, {0, -5}, {-3, -5}, {3, -5}},
      {"zero length", {7, 7}, {7, 7}, 2, false, false, {}, {}, {}},
      // Widths outside 1..20 take the nearest head.
      {"wide", {0, 0}, {0, 100}, 25, true, true, {0, 51}, {-22, 51}, {22, 51}},
      {"thin", {0, 0}, {0, 100}, 0, true, true, {0, 92}, {-3, 92}, {3, 92}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CYArrowHead head = CYArrowHeadGeometry(c.start, c.end, c.width);
    EXPECT_EQ(head.drawn, c.drawn);
    EXPECT_EQ(head.shaft, c.shaft);
    // A head that is not drawn has no meaningful points, so the zero length row checks only the
    // two flags.
    if (!c.drawn)
      continue;
    expectNear(head.base, c.base, "base");
    expectNear(head.corner1, c.c1, "corner 1");
    expectNear(head.corner2, c.c2, "corner 2");
  }
}

TEST(CaptureEdges, CrossingTheOppositeEdgeFlipsTheZone)
{
  // x 100..300, y 100..200 (y up).
  const QRectF start(100, 100, 200, 100);
  // In the first row the left edge goes from 100 to 350, past the right edge at 300. The result
  // spans 300 to 350, and the pointer now holds its right edge, so the zone must change for the
  // next step. With y up, kHitTop is the edge at y 200, which QRectF itself calls bottom().
  struct Case {
    uint64_t zone;
    QPointF from, to;
    QRectF rect;
    uint64_t zoneAfter;
  } const cases[] = {
      {kHitLeft, {100, 150}, {350, 150}, {300, 100, 50, 100}, kHitRight},
      {kHitTopLeft, {100, 200}, {400, 250}, {300, 100, 100, 150}, kHitTopRight},
      {kHitBottomLeft, {100, 100}, {320, 50}, {300, 50, 20, 150}, kHitBottomRight},
      {kHitRight, {300, 150}, {50, 150}, {50, 100, 50, 100}, kHitLeft},
      {kHitBottom, {200, 100}, {200, 260}, {100, 200, 200, 60}, kHitTop},
      {kHitTop, {200, 200}, {200, 40}, {100, 40, 200, 60}, kHitBottom},
      {kHitTopRight, {300, 200}, {350, 20}, {100, 20, 250, 80}, kHitBottomRight},
      {kHitRight, {300, 150}, {350, 170}, {100, 100, 250, 100}, kHitRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zone " << c.zone << " to " << c.to.x() << "," << c.to.y());
    QRectF rect = start;
    uint64_t zone = c.zone;
    QPointF old = c.from;
    CaptureDragEdges(rect, zone, old, c.to, nullptr);
    EXPECT_EQ(rect, c.rect);
    EXPECT_EQ(zone, c.zoneAfter);
    // Further movement goes on from where the pointer is.
    const QRectF after = rect;
    CaptureDragEdges(rect, zone, old, c.to, nullptr);
    EXPECT_EQ(rect, after) << "no movement, no change";
  }
}

TEST(CaptureEdges, MovesStopAtTheViewsEdges)
{
  const QRectF view(0, 0, 800, 600);
  // In the first row the pointer moves by (-700, 850), which would put the origin at (-600, 950).
  // It is held at x 0 and at y 600 - 100 = 500, and the size stays 200 x 100.
  struct Case {
    QPointF to;
    QRectF rect;
  } const cases[] = {
      {{-500, 1000}, {0, 500, 200, 100}},
      {{2000, -300}, {600, 0, 200, 100}},
      {{250, 180}, {150, 130, 200, 100}},
  };
  for (const Case& c : cases) {
    QRectF rect(100, 100, 200, 100);
    uint64_t zone = kHitInside;
    QPointF old(200, 150);
    CaptureDragEdges(rect, zone, old, c.to, &view);
    EXPECT_EQ(rect, c.rect);
    // In the first row the rectangle really moves by (-100, 400), so old ends at (100, 550) and
    // not at the pointer. It thereby keeps its place inside the rectangle.
    EXPECT_EQ(old - QPointF(200, 150), rect.topLeft() - QPointF(100, 100))
        << "the reference point follows the move";
  }
}

} // namespace
