/*
 * Turns a start rectangle and the mouse travel into the dragged rectangle. snapRectCommon first
 * moves and snaps the edges or the whole rectangle, then applies the aspect lock, and normalises
 * and limits last. The early steps may leave left beyond right, and the lock reads that to know
 * the side of the fixed edge, so normalising sooner would lose it. No state is kept between calls:
 * each works afresh from the rule's start rectangle.
 */
#include "PageView/YSRectDrag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The edges each resize handle moves.
struct Edges {
  bool left, top, right, bottom;
};
// Indexed by YSDragHandle, so the rows must stay in the order of its values; isResize guards the
// index.
constexpr Edges kEdges[] = {
    {false, false, false, false}, // move
    {true, true, false, false},   {false, true, true, false},  {false, false, true, true},
    {true, false, false, true},   {false, true, false, false}, {false, false, true, false},
    {false, false, false, true},  {true, false, false, false},
};

bool isResize(int32_t handle)
{
  return handle >= kYSDragTopLeft && handle <= kYSDragLeft;
}

// Truncated like the rest of the rule's double arithmetic.
int32_t minus(int32_t edge, int32_t size)
{
  return int32_t(double(edge) - double(size));
}

int32_t plus(int32_t edge, int32_t size)
{
  return int32_t(double(edge) + double(size));
}

void snap(const YSRectRule& rule, int32_t* x, int32_t* y)
{
  if (rule.snap)
    rule.snap->snap(x, y);
}

void normalise(DVRect& r)
{
  if (r.left > r.right)
    std::swap(r.left, r.right);
  if (r.top > r.bottom)
    std::swap(r.top, r.bottom);
}

void shiftInside(DVRect& r, const DVRect& limit)
{
  auto shiftX = [&](int32_t d) {
    r.left += d;
    r.right += d;
  };
  auto shiftY = [&](int32_t d) {
    r.top += d;
    r.bottom += d;
  };
  // This order keeps a rectangle larger than the limit on its left and
  // top edges.
  if (r.right > limit.right)
    shiftX(limit.right - r.right);
  if (r.left < limit.left)
    shiftX(limit.left - r.left);
  if (r.bottom > limit.bottom)
    shiftY(limit.bottom - r.bottom);
  if (r.top < limit.top)
    shiftY(limit.top - r.top);
}

void clipTo(DVRect& r, const DVRect& limit)
{
  r.left = std::max(r.left, limit.left);
  r.top = std::max(r.top, limit.top);
  // The outer max keeps the width from going negative: with a limit of 0 to 100, a rectangle from
  // 120 to 150 becomes 120 to 120.
  r.right = std::max(r.left, std::min(r.right, limit.right));
  r.bottom = std::max(r.top, std::min(r.bottom, limit.bottom));
}

} // namespace

DVRect snapRectCommon(const YSRectRule& rule)
{
  const int32_t dx = rule.xNow - rule.xStart;
  const int32_t dy = rule.yNow - rule.yStart;
  const DVRect& s = rule.start;
  DVRect r = s;
  const int32_t minW = rule.hasMinSize ? rule.minWidth : 0;
  const int32_t minH = rule.hasMinSize ? rule.minHeight : 0;
  const bool min = rule.hasMinSize;

  // A start rectangle without width or height has no ratio, so Shift is ignored for it.
  const bool locked = (rule.modifiers & 1) != 0 && s.right != s.left && s.bottom != s.top;
  const float ratio = locked ? float(s.right - s.left) / float(s.bottom - s.top) : 0.0f;

  if (isResize(rule.handle)) {
    const Edges e = kEdges[rule.handle];
    if (e.left) {
      // With right at 300 and a minimum of 50, left stops at 250; without a minimum it may pass
      // right and flip the rectangle.
      r.left += dx;
      if (min)
        r.left = std::min(r.left, minus(r.right, minW));
    }
    if (e.right) {
      r.right += dx;
      if (min)
        r.right = std::max(r.right, plus(r.left, minW));
    }
    if (e.top) {
      r.top += dy;
      if (min)
        r.top = std::min(r.top, minus(r.bottom, minH));
    }
    if (e.bottom) {
      r.bottom += dy;
      if (min)
        r.bottom = std::max(r.bottom, plus(r.top, minH));
    }
    snap(rule,
         e.left    ? &r.left
         : e.right ? &r.right
                   : nullptr,
         e.top      ? &r.top
         : e.bottom ? &r.bottom
                    : nullptr);
  } else if (rule.handle == kYSDragMove) {
    int32_t x = s.left + dx, y = s.top + dy;
    snap(rule, &x, &y);
    if (locked) {
      // Shift keeps the move on the axis the mouse went further along.
      int32_t sx = s.left, sy = s.top;
      // The start is snapped too, so that the travel is compared between snapped points; a tie
      // keeps the horizontal move.
      snap(rule, &sx, &sy);
      if (std::abs(x - sx) < std::abs(y - sy))
        x = s.left;
      else
        y = s.top;
    }
    r = DVRect{x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
  }

  if (locked && isResize(rule.handle)) {
    const float w = float(std::abs(r.right - r.left));
    const float h = float(std::abs(r.bottom - r.top));
    // A start of 200 by 100 gives ratio 2, so a corner drag to width 300 sets height 150. The sign
    // keeps a flipped rectangle on its side of the fixed edge.
    switch (rule.handle) {
    case kYSDragTopLeft:
    case kYSDragTopRight:
      r.top = r.bottom - (r.bottom >= r.top ? 1 : -1) * int32_t(std::round(w / ratio));
      break;
    case kYSDragTop:
    case kYSDragBottom:
      r.right = r.left + (r.right >= r.left ? 1 : -1) * int32_t(std::round(ratio * h));
      break;
    default:
      r.bottom = r.top + (r.bottom >= r.top ? 1 : -1) * int32_t(std::round(w / ratio));
      break;
    }
  }

  normalise(r);
  if (rule.limit) {
    if (isResize(rule.handle))
      clipTo(r, *rule.limit);
    else if (rule.handle == kYSDragMove)
      shiftInside(r, *rule.limit);
  }
  return r;
}
