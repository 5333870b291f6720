/*
 * Decides whether a device point hits an annotation. AnnotHitAt first rejects hidden or empty
 * annotations, then converts each group of eight QuadPoints numbers from page to device space and
 * asks LinkQuadContains, which tests the triangles of the four corners by the signs of cross
 * products.
 */
#include "LinkGeometry.h"

#include "AnnotsImports.h"
#include "AnnotsValues.h"

#include <vector>

namespace {

int64_t cross(const LinkDevicePoint& o, const LinkDevicePoint& a, const LinkDevicePoint& b)
{
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The point is inside or on an edge when no two of the three products have opposite signs,
// whichever way the corners wind. For (0,0), (10,0), (0,10) the point (2,2) gives 20, 60 and 20
// and is inside; (20,2) gives 20, -120 and 200 and is outside.
bool triangleContains(const LinkDevicePoint& a, const LinkDevicePoint& b, const LinkDevicePoint& c,
                      const LinkDevicePoint& p)
{
  const int64_t d1 = cross(a, b, p);
  const int64_t d2 = cross(b, c, p);
  const int64_t d3 = cross(c, a, p);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  // A degenerate triangle (a line) holds nothing.
  return !(negative && positive) && cross(a, b, c) != 0;
}

constexpr int32_t kQuadNumbers = 8;

} // namespace

bool LinkQuadContains(const LinkDevicePoint corners[4], int64_t x, int64_t y)
{
  // The hull of four points is the union of the triangles of any three.
  const LinkDevicePoint p{x, y};
  const LinkDevicePoint& a = corners[0];
  const LinkDevicePoint& b = corners[1];
  const LinkDevicePoint& c = corners[2];
  const LinkDevicePoint& d = corners[3];
  return triangleContains(a, b, c, p) || triangleContains(a, b, d, p) ||
         triangleContains(a, c, d, p) || triangleContains(b, c, d, p);
}

bool LinkIsHittable(DDAnnot annot)
{
  if (gAnn.DDAnnotGetFlags(annot) & (DD_ANNOT_HIDDEN | DD_ANNOT_NO_VIEW))
    return false;
  _t_DUFixedRect rect{};
  gAnn.DDAnnotGetRect(annot, &rect);
  return rect.left != rect.right && rect.top != rect.bottom;
}

bool AnnotHitAt(DVPageView view, DDAnnot annot, int32_t x, int32_t y)
{
  if (!LinkIsHittable(annot))
    return false;
  const DabObj quads = gAnn.DabDictGet(gAnn.DDAnnotGetDabObj(annot), AnnotsAtom("QuadPoints"));
  const int32_t count = gAnn.DabObjGetType(quads) == DAB_T_ARRAY ? gAnn.DabArrayLength(quads) : 0;
  // Without one full quadrilateral the answer is true and x and y are not looked at, so it holds
  // only for a point the caller already knows to be in the rectangle.
  if (count < kQuadNumbers)
    return true;
  // Only whole groups count: 20 numbers give two quadrilaterals and the last four are ignored.
  for (int32_t first = 0; first + kQuadNumbers <= count; first += kQuadNumbers) {
    LinkDevicePoint corners[4];
    for (int32_t i = 0; i < 4; ++i) {
      const _t_DUFixedPoint page{AnnotsFixed(gAnn.DabArrayGet(quads, first + 2 * i)),
                                 AnnotsFixed(gAnn.DabArrayGet(quads, first + 2 * i + 1))};
      int32_t dx = 0, dy = 0;
      gAnn.DVPageViewPointToDevice(view, &page, &dx, &dy);
      corners[i] = {dx, dy};
    }
    if (LinkQuadContains(corners, x, y))
      return true;
  }
  return false;
}
