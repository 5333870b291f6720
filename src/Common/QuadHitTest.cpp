/*
 * Decides by the signs of cross products whether a point lies in a quadrilateral and whether two
 * quadrilaterals meet. The fixed-point entry points convert their arguments to reals and hand them
 * to the real versions, which do the geometry. The quad test compares edges pairwise first and
 * falls back on the point test for a quad lying wholly inside the other.
 */
#include "Common/QuadHitTest.h"

#include <algorithm>
#include <array>

namespace {

bool samePoint(const _t_DURealPoint& a, const _t_DURealPoint& b)
{
  return a.x == b.x && a.y == b.y;
}

// Products in double so that "exactly on the line" is decided precisely.
double side(const _t_DURealPoint& a, const _t_DURealPoint& b, const _t_DURealPoint& p)
{
  return (double(b.x) - a.x) * (double(p.y) - a.y) - (double(p.x) - a.x) * (double(b.y) - a.y);
}

// Strict comparisons leave touching boxes together. Collinear edges rely on this test: (0,0)-(1,0)
// and (2,0)-(3,0) give only zero cross products, yet do not meet.
bool boxesApart(const _t_DURealPoint& a, const _t_DURealPoint& b, const _t_DURealPoint& c,
                const _t_DURealPoint& d)
{
  return std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
         std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y);
}

// The closed polygon tl, tr, br, bl.
std::array<_t_DURealPoint, 4> ring(const _t_DURealQuad& q)
{
  return {q.tl, q.tr, q.br, q.bl};
}

} // namespace

// The point must lie on the same side of each edge, in either winding. For the square (0,0) to
// (10,10), point (5,5) gives -50 four times and is inside; (15,5) gives -150, -50, then 50 and is
// outside.
DUBool IsRealPointInQuad(const _t_DURealQuad* quad, _t_DURealPoint point)
{
  const std::array<_t_DURealPoint, 5> path{quad->bl, quad->tl, quad->tr, quad->br, quad->bl};
  int sign = 0;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const _t_DURealPoint& a = path[i];
    const _t_DURealPoint& b = path[i + 1];
    // An edge without length gives cross 0 for every point and would end the loop at the box test
    // below.
    if (samePoint(a, b))
      continue;
    const double cross = side(a, b, point);
    // A convex quad has no points on an edge's line beyond that edge, so the box settles the
    // answer.
    if (cross == 0.0) {
      const bool inBox = std::min(a.x, b.x) <= point.x && point.x <= std::max(a.x, b.x) &&
                         std::min(a.y, b.y) <= point.y && point.y <= std::max(a.y, b.y);
      return inBox ? 1 : 0;
    }
    const int s = cross > 0 ? 1 : -1;
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return 0;
  }
  return 1;
}

DUBool IsPointInQuad(_t_DUFixedPoint point, const _t_DUFixedQuad* quad)
{
  const auto same = [](const _t_DUFixedPoint& a, const _t_DUFixedPoint& b) {
    return a.h == b.h && a.v == b.v;
  };
  if (same(quad->tl, quad->tr) || same(quad->tl, quad->bl))
    return 0;
  _t_DURealQuad realQuad;
  FixedQuadToRealQuad(quad, &realQuad);
  _t_DURealPoint realPoint;
  FixedPointToRealPoint(&point, &realPoint);
  return IsRealPointInQuad(&realQuad, realPoint);
}

DUBool IsRealQuadIntersected(const _t_DURealQuad* q1, const _t_DURealQuad* q2)
{
  const auto r1 = ring(*q1);
  const auto r2 = ring(*q2);
  for (size_t i = 0; i < 4; ++i) {
    const _t_DURealPoint& a = r1[i];
    const _t_DURealPoint& b = r1[(i + 1) % 4];
    for (size_t j = 0; j < 4; ++j) {
      const _t_DURealPoint& c = r2[j];
      const _t_DURealPoint& d = r2[(j + 1) % 4];
      if (boxesApart(a, b, c, d))
        continue;
      // s: where a and b lie against c-d; t: where c and d lie against a-b.
      const double s1 =
          (double(a.y) - c.y) * (double(d.x) - c.x) - (double(a.x) - c.x) * (double(d.y) - c.y);
      const double s2 =
          (double(b.y) - c.y) * (double(d.x) - c.x) - (double(b.x) - c.x) * (double(d.y) - c.y);
      // Zero means an endpoint on the line; it must reach the second check so that touching
      // counts.
      if (s1 * s2 > 0)
        continue;
      const double t1 =
          (double(c.y) - a.y) * (double(b.x) - a.x) - (double(c.x) - a.x) * (double(b.y) - a.y);
      const double t2 =
          (double(d.y) - a.y) * (double(b.x) - a.x) - (double(d.x) - a.x) * (double(b.y) - a.y);
      if (t1 * t2 <= 0)
        return 1;
    }
  }
  for (const _t_DURealPoint& corner : r1) {
    if (IsRealPointInQuad(q2, corner))
      return 1;
  }
  return 0;
}

DUBool IsQuadIntersected(const _t_DUFixedQuad* q1, const _t_DUFixedQuad* q2)
{
  _t_DURealQuad r1, r2;
  FixedQuadToRealQuad(q1, &r1);
  FixedQuadToRealQuad(q2, &r2);
  return IsRealQuadIntersected(&r1, &r2);
}
