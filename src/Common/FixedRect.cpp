/*
 * Rectangle geometry where top is the larger y, so a normalised rectangle has left <= right and
 * bottom <= top. Some functions reorder their arguments in place, some cope with either order and
 * some need ordered input. Edges count as inside in IsPointInRect and IsQuadInRect but not in the
 * other tests, so the choice of test decides what touching means.
 */
#include "Common/FixedRect.h"

#include <algorithm>
#include <utility>

void NormalizeFixedRect(_t_DUFixedRect* r)
{
  if (r->left > r->right)
    std::swap(r->left, r->right);
  if (r->top < r->bottom)
    std::swap(r->top, r->bottom);
}

void OffsetFixedRect(_t_DUFixedRect* r, DUFixed dx, DUFixed dy)
{
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

void OffsetRealRect(_t_DURealRect* r, float dx, float dy)
{
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

DUBool FixedRectIntersect(_t_DUFixedRect* out, _t_DUFixedRect* a, _t_DUFixedRect* b)
{
  NormalizeFixedRect(a);
  NormalizeFixedRect(b);
  const _t_DUFixedRect r{std::max(a->left, b->left), std::min(a->top, b->top),
                         std::min(a->right, b->right), std::max(a->bottom, b->bottom)};
  // Both spans must be positive: x spans 0..10 and 10..20 give left 10 and right 10, so rectangles
  // sharing an edge do not intersect.
  if (r.left < r.right && r.bottom < r.top) {
    *out = r;
    return 1;
  }
  return 0;
}

void FixedRectUnion(_t_DUFixedRect* out, _t_DUFixedRect* a, _t_DUFixedRect* b)
{
  // An empty rectangle still counts: one at 0,0 stretches the union to the origin.
  NormalizeFixedRect(a);
  NormalizeFixedRect(b);
  *out = _t_DUFixedRect{std::min(a->left, b->left), std::max(a->top, b->top),
                        std::max(a->right, b->right), std::min(a->bottom, b->bottom)};
}

DUBool IsFixedRectIntersect(const _t_DUFixedRect* a, const _t_DUFixedRect* b)
{
  // Edges must be ordered beforehand: a with left 10 and right 0 fails against b spanning 2..8,
  // since 0 > 2 is false.
  return a->top > b->bottom && b->top > a->bottom && a->right > b->left && b->right > a->left;
}

DUBool IsFixedPointInFixedRect(const _t_DUFixedPoint* p, const _t_DUFixedRect* r)
{
  if (!p || !r)
    return 0;
  return r->left < p->h && p->h < r->right && r->bottom < p->v && p->v < r->top;
}

DUBool IsFixedRectInFixedRect(_t_DUFixedRect* inner, _t_DUFixedRect* outer)
{
  if (!inner || !outer)
    return 0;
  NormalizeFixedRect(inner);
  NormalizeFixedRect(outer);
  const auto insideX = [&](DUFixed x) { return outer->left < x && x < outer->right; };
  const auto insideY = [&](DUFixed y) { return outer->bottom < y && y < outer->top; };
  return insideX(inner->left) && insideX(inner->right) && insideY(inner->top) &&
         insideY(inner->bottom);
}

DUBool IsPointInRect(_t_DUFixedPoint p, const _t_DUFixedRect* r)
{
  const auto [minX, maxX] = std::minmax(r->left, r->right);
  const auto [minY, maxY] = std::minmax(r->top, r->bottom);
  return minX <= p.h && p.h <= maxX && minY <= p.v && p.v <= maxY;
}

DUBool IsQuadInRect(const _t_DUFixedQuad* quad, const _t_DUFixedRect* r)
{
  // A rectangle is convex, so four corners inside put the whole quad inside.
  return IsPointInRect(quad->tl, r) && IsPointInRect(quad->tr, r) && IsPointInRect(quad->bl, r) &&
         IsPointInRect(quad->br, r);
}

void FixedRect2Quad(_t_DUFixedQuad* out, const _t_DUFixedRect* r)
{
  out->tl = {r->left, r->top};
  out->tr = {r->right, r->top};
  out->bl = {r->left, r->bottom};
  out->br = {r->right, r->bottom};
}

void FixedQuad2Rect(_t_DUFixedRect* out, const _t_DUFixedQuad* quad)
{
  const _t_DUFixedPoint* corners[] = {&quad->tl, &quad->tr, &quad->bl, &quad->br};
  // Seeded from a corner, not zeros, which would pull the bounds of a distant quad to the origin.
  _t_DUFixedRect r{quad->tl.h, quad->tl.v, quad->tl.h, quad->tl.v};
  for (const _t_DUFixedPoint* c : corners) {
    r.left = std::min(r.left, c->h);
    r.right = std::max(r.right, c->h);
    r.top = std::max(r.top, c->v);
    r.bottom = std::min(r.bottom, c->v);
  }
  *out = r;
}
