/*
 * Arithmetic on device rectangles, where top is the smaller y. Combining, intersecting and
 * inflating go through NormalizeAVRect first, so inverted input is accepted but the caller's own
 * rectangles come back reordered. The offset and the point and emptiness tests take the edges as
 * they stand.
 */
#include "Common/AVRect.h"

#include <algorithm>
#include <utility>

void NormalizeAVRect(DVRect* r)
{
  if (r->left > r->right)
    std::swap(r->left, r->right);
  if (r->top > r->bottom)
    std::swap(r->top, r->bottom);
}

void OffsetAVRect(DVRect* r, int32_t dx, int32_t dy)
{
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

void AVRectCombine(DVRect* out, DVRect* a, DVRect* b)
{
  NormalizeAVRect(a);
  NormalizeAVRect(b);
  *out = DVRect{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
}

void AVRectIntersect(DVRect* out, DVRect* a, DVRect* b)
{
  NormalizeAVRect(a);
  NormalizeAVRect(b);
  DVRect r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
  // Spans 0..10 and 20..30 give left 20 and right 10; raising right to 20 leaves width 0 instead
  // of -10.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  *out = r;
}

void AVRectInflate(DVRect* r, int32_t dx, int32_t dy)
{
  NormalizeAVRect(r);
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  // A negative margin can cross the edges: 0..10 with dx -8 becomes 8..2, turned round to 2..8,
  // not emptied.
  NormalizeAVRect(r);
}

_t_DVPoint AVRectGetCenter(const DVRect* r)
{
  // Summed in 64 bits, since two large coordinates could overflow 32.
  return _t_DVPoint{static_cast<int32_t>((int64_t(r->left) + r->right) / 2),
                    static_cast<int32_t>((int64_t(r->top) + r->bottom) / 2)};
}

DUBool AVPointInRect(_t_DVPoint p, const DVRect* r)
{
  return r->left <= p.h && p.h <= r->right && r->top <= p.v && p.v <= r->bottom;
}

DUBool AVRectIsEmpty(const DVRect* r)
{
  return r->left == r->right || r->top == r->bottom;
}

void AVRectWithPoint(DVRect* out, _t_DVPoint p1, _t_DVPoint p2)
{
  *out = DVRect{std::min(p1.h, p2.h), std::min(p1.v, p2.v), std::max(p1.h, p2.h),
                std::max(p1.v, p2.v)};
}
