/*
 * Finds where a connecting line leaves one rectangle and meets another, in integer arithmetic.
 * YSLinkLine first cuts the line between the two centres with the annotation's edges to place the
 * start, then cuts the line from that start to the pop-up's centre with the pop-up's edges. Each
 * stage tries left, top, right and bottom, and the first edge that is hit wins.
 * YSHoverLinkGeometry takes such an edge and a point on it and builds the outline of a curved
 * wedge; it does not call YSLinkLine.
 */
#include "PageView/YSLinkLine.h"

#include <algorithm>
#include <cstdint>

namespace {

// Where a side of a triangle meets an edge; a zero divisor puts the
// point far outside every rectangle.
constexpr int32_t kFarAway = -1000000;

int32_t along(int32_t base, int64_t num, int64_t den)
{
  // The product arrives in 64 bits because multiplying two coordinate differences can exceed 32;
  // the division truncates toward zero.
  return den == 0 ? kFarAway : int32_t(base + num / den);
}

bool inside(_t_DVPoint p, const DVRect& r)
{
  // The right and bottom edges count as outside.
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

_t_DVPoint centre(const DVRect& r)
{
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

bool YSLinkLine(_t_DVPoint anchor, const DVRect& ra, const DVRect& rp, _t_DVPoint* start,
                _t_DVPoint* end, _t_DVPoint* edge1, _t_DVPoint* edge2)
{
  if (inside(anchor, rp))
    return false;
  _t_DVPoint s = anchor;
  const auto [px, py] = centre(rp);
  const auto [ax, ay] = centre(ra);
  // The start sits 5 units off the annotation's edge that faces the
  // pop-up's centre.
  bool found = false;
  if (ra.left > px) {
    // Similar triangles give the crossing height. With the pop-up centred on (0, 0) and an
    // annotation from (100, 40) to (140, 80), y is 60 * 100 / 120 - 5 = 45, which lies on the left
    // edge, so the start is (95, 45).
    const int32_t y = along(py, int64_t(ay - py) * (ra.left - px), ax - px) - 5;
    s.v = y;
    if (ra.top <= y && y <= ra.bottom) {
      s.h = ra.left - 5;
      found = true;
    }
  }
  if (!found && ra.top > py) {
    const int32_t x = along(px, int64_t(ra.top - py) * (ax - px), ay - py) - 5;
    s.h = x;
    if (ra.left <= x && x <= ra.right) {
      s.v = ra.top - 5;
      found = true;
    }
  }
  if (!found && px >= ra.right) {
    const int32_t y = along(py, int64_t(ra.right - px) * (ay - py), ax - px) + 5;
    s.v = y;
    if (ra.top <= y && y <= ra.bottom) {
      s.h = ra.right + 5;
      found = true;
    }
  }
  if (!found && py >= ra.bottom) {
    const int32_t x = along(px, int64_t(ra.bottom - py) * (ax - px), ay - py) + 5;
    s.h = x;
    if (ra.left <= x && x <= ra.right)
      s.v = ra.bottom + 5;
  }
  // Falls back to the anchor itself when the computed start lands in the pop-up or too close to
  // the top or left of the device area.
  if (inside(s, rp) || s.h < 1 || s.v < 1)
    s = anchor;
  // Written before the pop-up's edges are tried, so the caller has a start point even if no edge
  // is met and the result is false.
  if (start)
    *start = s;

  _t_DVPoint e = anchor;
  const auto [ux, uy] = centre(rp);
  _t_DVPoint p1{}, p2{};
  bool met = false;
  if (s.h < rp.left) {
    // From a start of (0, 0) to a pop-up from (100, 50) to (200, 150), e.v is 100 * 100 / 150 =
    // 66, so the line ends at (100, 66) on the left edge.
    e.v = along(s.v, int64_t(rp.left - s.h) * (uy - s.v), ux - s.h);
    if (rp.top <= e.v && e.v <= rp.bottom) {
      e.h = rp.left;
      p1 = {rp.left, rp.top};
      p2 = {rp.left, rp.bottom};
      met = true;
    }
  }
  if (!met && s.v < rp.top) {
    e.h = along(s.h, int64_t(ux - s.h) * (rp.top - s.v), uy - s.v);
    if (rp.left <= e.h && e.h <= rp.right) {
      e.v = rp.top;
      p1 = {rp.left, rp.top};
      p2 = {rp.right, rp.top};
      met = true;
    }
  }
  if (!met && s.h >= rp.right) {
    e.v = along(s.v, int64_t(uy - s.v) * (rp.right - s.h), ux - s.h);
    if (rp.top <= e.v && e.v <= rp.bottom) {
      e.h = rp.right;
      p1 = {rp.right, rp.top};
      p2 = {rp.right, rp.bottom};
      met = true;
    }
  }
  if (!met && s.v >= rp.bottom) {
    e.h = along(s.h, int64_t(ux - s.h) * (rp.bottom - s.v), uy - s.v);
    if (rp.left <= e.h && e.h <= rp.right) {
      e.v = rp.bottom;
      p1 = {rp.right, rp.bottom};
      p2 = {rp.left, rp.bottom};
      met = true;
    }
  }
  if (!met)
    return false;
  if (end)
    *end = e;
  if (edge1)
    *edge1 = p1;
  if (edge2)
    *edge2 = p2;
  return true;
}

YSHoverLinkShape YSHoverLinkGeometry(_t_DVPoint anchor, _t_DVPoint near, _t_DVPoint edge1,
                                     _t_DVPoint edge2)
{
  constexpr int32_t kHalfBase = 30;
  // Ends with the same h mean a left or right edge. The two lambdas below hide the orientation, so
  // the rest works with one coordinate along the edge and one across it.
  const bool vertical = edge1.h == edge2.h;
  // Positions along the edge and across it.
  auto along = [&](_t_DVPoint p) { return vertical ? p.v : p.h; };
  auto point = [&](int32_t at, int32_t across) {
    return vertical ? _t_DVPoint{across, at} : _t_DVPoint{at, across};
  };
  const int32_t e1 = std::min(along(edge1), along(edge2));
  const int32_t e2 = std::max(along(edge1), along(edge2));
  const int32_t across = vertical ? edge1.h : edge1.v;
  int32_t b = along(near);
  int32_t lo = b - kHalfBase, hi = b + kHalfBase;
  if (e1 >= b - kHalfBase) {
    lo = e1;
    b = e1 + kHalfBase;
  }
  if (e2 <= b + kHalfBase) {
    hi = e2;
    b = e2 - kHalfBase;
  }
  // The curve points sit a fifth of the base to either side of b. For near at 100 on an edge from
  // 0 to 200, the base runs from 70 to 130, d is 12 and the points are at 88 and 112.
  const int32_t d = (hi - lo) / 5;
  const int32_t nearAcross = vertical ? near.h : near.v;
  const _t_DVPoint shifted = point(b, nearAcross);
  YSHoverLinkShape shape;
  // A curve point that would fall beyond its end of the base is replaced by the point at b.
  shape.m1 = b - d < lo ? shifted : point(b - d, nearAcross);
  shape.m2 = b + d > hi ? shifted : point(b + d, nearAcross);
  shape.anchor = anchor;
  shape.base1 = point(lo, across);
  shape.base2 = point(hi, across);
  return shape;
}
