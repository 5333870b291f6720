/*
 * Does the arithmetic on sheet rectangles and on the engine's six-number matrices: overlap,
 * bounding box, conversion and inverse. A point goes through a matrix as x' = a*x + c*y + h and y'
 * = b*x + d*y + v, and both the bounding box and the inverse depend on this convention.
 */
#include "Print/PrintGeometry.h"

#include <folvane/du.h>

#include <QRectF>

#include <algorithm>
#include <cmath>

bool tagRECT::IntersectWith(const tagRECT& other)
{
  // With y growing upwards the overlap has the lower of the tops and the higher of the bottoms.
  // Rectangles that merely touch count as apart.
  const tagRECT r{std::max(left, other.left), std::min(top, other.top),
                  std::min(right, other.right), std::max(bottom, other.bottom)};
  if (r.left >= r.right || r.bottom >= r.top) {
    *this = {};
    return false;
  }
  *this = r;
  return true;
}

tagRECT Util_MxRt(const _t_DURealMatrix& m, const _t_DUFixedRect& rect)
{
  const float left = DUFixedToFloat(rect.left);
  const float top = DUFixedToFloat(rect.top);
  const float right = DUFixedToFloat(rect.right);
  const float bottom = DUFixedToFloat(rect.bottom);
  const tagPOINT corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  for (const tagPOINT& p : corners) {
    const float x = m.a * p.x + m.c * p.y + m.h;
    const float y = m.b * p.x + m.d * p.y + m.v;
    minX = first ? x : std::min(minX, x);
    maxX = first ? x : std::max(maxX, x);
    minY = first ? y : std::min(minY, y);
    maxY = first ? y : std::max(maxY, y);
    first = false;
  }
  // A box from x 10.6 to 20.2 and y 5.3 to 30.8 becomes left 10, top 30, right 21, bottom 6.
  return {std::trunc(minX), std::trunc(maxY), std::ceil(maxX), std::ceil(minY)};
}

void RectToRealRect(const tagRECT& rect, _t_DURealRect* out)
{
  if (out)
    *out = {rect.left, rect.top, rect.right, rect.bottom};
}

QRectF CRectToCGRect(const tagRECT& rect)
{
  return QRectF(rect.left, rect.bottom, rect.right - rect.left, rect.top - rect.bottom);
}

bool InvertMatrix(const _t_DURealMatrix& m, _t_DURealMatrix& out)
{
  const double det = double(m.a) * m.d - double(m.b) * m.c;
  // Only an exact zero is refused.
  if (det == 0)
    return false;
  const double a = m.d / det, b = -m.b / det, c = -m.c / det, d = m.a / det;
  // The new shift undoes h and v through the inverted part: scale 2 with h = 10 gives scale 0.5
  // with h = -5.
  out = {float(a),
         float(b),
         float(c),
         float(d),
         float(-(m.h * a + m.v * c)),
         float(-(m.h * b + m.v * d))};
  return true;
}
