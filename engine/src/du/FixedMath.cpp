// Fixed-point (16.16) and matrix maths. Pure: no context.
//
// Every fixed result is computed exactly in wide integers and rounded once:
// halves away from zero, saturated to 0x7FFFFFFF / 0x80000000.
#include "du/FixedMath.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace folvane::du {

namespace {
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

DUFixed saturate(__int128 v)
{
  if (v > kMax)
    return kMax;
  if (v < kMin)
    return kMin;
  return static_cast<DUFixed>(v);
}
} // namespace

DUFixed roundShiftSaturate(__int128 value, int shift)
{
  if (shift == 0)
    return saturate(value);
  const __int128 half = static_cast<__int128>(1) << (shift - 1);
  const bool negative = value < 0;
  const __int128 magnitude = negative ? -value : value;
  const __int128 rounded = (magnitude + half) >> shift;
  return saturate(negative ? -rounded : rounded);
}

DUFixed toFixed(double x)
{
  if (std::isnan(x))
    return 0;
  const double scaled = std::round(x * 65536.0); // exact scaling; round() is half away from zero
  if (scaled >= 2147483647.0)
    return kMax;
  if (scaled <= -2147483648.0)
    return kMin;
  return static_cast<DUFixed>(scaled);
}

} // namespace folvane::du

namespace {

using folvane::du::roundShiftSaturate;
using Wide = __int128;

struct RealMatrix {
  double a, b, c, d, h, v;
};

// result = apply m2 first, then m1 (fz_concat(m2, m1)).
RealMatrix concat(const RealMatrix& m1, const RealMatrix& m2)
{
  return {m2.a * m1.a + m2.b * m1.c,        m2.a * m1.b + m2.b * m1.d,
          m2.c * m1.a + m2.d * m1.c,        m2.c * m1.b + m2.d * m1.d,
          m2.h * m1.a + m2.v * m1.c + m1.h, m2.h * m1.b + m2.v * m1.d + m1.v};
}

void requireAll(const void* a, const void* b, const void* c)
{
  if (!a || !b || !c)
    DURaise(DU_ERR_BAD_PARAMETER);
}

} // namespace

extern "C" {

// x * 65536 rounded to nearest (halves away from zero), saturated; NaN -> 0.
// 1.0 -> 0x10000, 0.01 -> 655, 0.0625 -> 4096, 14.4 -> 0xE6666.
DUFixed FloatToDUFixed(double x)
{
  return folvane::du::toFixed(x);
}

float DUFixedToFloat(DUFixed f)
{
  return static_cast<float>(f) / 65536.0f;
}

// 64-bit product, rounded, saturated. Never raises.
DUFixed DUFixedMul(DUFixed a, DUFixed b)
{
  return roundShiftSaturate(static_cast<Wide>(a) * b, 16);
}

// (a << 16) / b rounded (halves away from zero), saturated; b = 0 answers
// 0x7FFFFFFF or 0x80000000 by the sign of a, 0 for 0/0. Never raises.
DUFixed DUFixedDiv(DUFixed a, DUFixed b)
{
  if (b == 0)
    return a > 0 ? 0x7FFFFFFF : (a < 0 ? static_cast<DUFixed>(0x80000000u) : 0);
  const bool negative = (a < 0) != (b < 0);
  const Wide n = (a < 0 ? -static_cast<Wide>(a) : static_cast<Wide>(a)) << 16;
  const Wide d = b < 0 ? -static_cast<Wide>(b) : static_cast<Wide>(b);
  const Wide q = (2 * n + d) / (2 * d); // round half up on magnitudes
  const Wide r = negative ? -q : q;
  return roundShiftSaturate(r, 0);
}

// result applies m2 first, then m1; result may alias an input. Raises
// 0x40000002 for null arguments.
void DUFixedMatrixConcat(_t_DUFixedMatrix* result, const _t_DUFixedMatrix* m1, const _t_DUFixedMatrix* m2)
{
  requireAll(result, m1, m2);
  const _t_DUFixedMatrix x = *m1;
  const _t_DUFixedMatrix y = *m2;
  auto w = [](DUFixed f) { return static_cast<Wide>(f); };
  // Products of two 16.16 values carry 32 fraction bits; translations are
  // lifted to the same scale so each element is rounded once.
  result->a = roundShiftSaturate(w(y.a) * x.a + w(y.b) * x.c, 16);
  result->b = roundShiftSaturate(w(y.a) * x.b + w(y.b) * x.d, 16);
  result->c = roundShiftSaturate(w(y.c) * x.a + w(y.d) * x.c, 16);
  result->d = roundShiftSaturate(w(y.c) * x.b + w(y.d) * x.d, 16);
  result->h = roundShiftSaturate(w(y.h) * x.a + w(y.v) * x.c + (w(x.h) << 16), 16);
  result->v = roundShiftSaturate(w(y.h) * x.b + w(y.v) * x.d + (w(x.v) << 16), 16);
}

void DURealMatrixConcat(_t_DURealMatrix* result, const _t_DURealMatrix* m1, const _t_DURealMatrix* m2)
{
  requireAll(result, m1, m2);
  const RealMatrix x{m1->a, m1->b, m1->c, m1->d, m1->h, m1->v};
  const RealMatrix y{m2->a, m2->b, m2->c, m2->d, m2->h, m2->v};
  const RealMatrix r = concat(x, y);
  *result = {static_cast<float>(r.a), static_cast<float>(r.b), static_cast<float>(r.c),
             static_cast<float>(r.d), static_cast<float>(r.h), static_cast<float>(r.v)};
}

// (x, y) -> (a*x + c*y + h, b*x + d*y + v); result may alias p.
void DUFixedMatrixTransform(_t_DUFixedPoint* result, const _t_DUFixedMatrix* m, const _t_DUFixedPoint* p)
{
  requireAll(result, m, p);
  const _t_DUFixedPoint q = *p;
  const _t_DUFixedMatrix k = *m;
  auto w = [](DUFixed f) { return static_cast<Wide>(f); };
  result->h = roundShiftSaturate(w(k.a) * q.h + w(k.c) * q.v + (w(k.h) << 16), 16);
  result->v = roundShiftSaturate(w(k.b) * q.h + w(k.d) * q.v + (w(k.v) << 16), 16);
}

// Bounding box of the four transformed corners, normalised (left <= right,
// top >= bottom); result may be r.
void DUFixedMatrixTransformRect(_t_DUFixedRect* result, const _t_DUFixedMatrix* m, const _t_DUFixedRect* r)
{
  requireAll(result, m, r);
  const _t_DUFixedRect in = *r;
  const _t_DUFixedPoint corners[4] = {
      {in.left, in.top}, {in.right, in.top}, {in.left, in.bottom}, {in.right, in.bottom}};
  _t_DUFixedPoint t[4];
  for (int i = 0; i < 4; ++i)
    DUFixedMatrixTransform(&t[i], m, &corners[i]);
  DUFixed minX = t[0].h, maxX = t[0].h, minY = t[0].v, maxY = t[0].v;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, t[i].h);
    maxX = std::max(maxX, t[i].h);
    minY = std::min(minY, t[i].v);
    maxY = std::max(maxY, t[i].v);
  }
  *result = {minX, maxY, maxX, minY};
}

void DURealMatrixTransformRect(_t_DURealRect* result, const _t_DURealMatrix* m, const _t_DURealRect* r)
{
  requireAll(result, m, r);
  const _t_DURealRect in = *r;
  const _t_DURealMatrix k = *m;
  const double xs[4] = {in.left, in.right, in.left, in.right};
  const double ys[4] = {in.top, in.top, in.bottom, in.bottom};
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const double x = double(k.a) * xs[i] + double(k.c) * ys[i] + k.h;
    const double y = double(k.b) * xs[i] + double(k.d) * ys[i] + k.v;
    if (i == 0 || x < minX)
      minX = x;
    if (i == 0 || x > maxX)
      maxX = x;
    if (i == 0 || y < minY)
      minY = y;
    if (i == 0 || y > maxY)
      maxY = y;
  }
  *result = {static_cast<float>(minX), static_cast<float>(maxY), static_cast<float>(maxX),
             static_cast<float>(minY)};
}

// Raises 0x40000002 for a singular matrix (determinant exactly 0 in fixed
// point) and for null arguments; result may alias m. Elements that do not
// fit are saturated.
void DUFixedMatrixInvert(_t_DUFixedMatrix* result, const _t_DUFixedMatrix* m)
{
  requireAll(result, m, m);
  const _t_DUFixedMatrix k = *m;
  const Wide det = static_cast<Wide>(k.a) * k.d - static_cast<Wide>(k.b) * k.c;
  if (det == 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  const double s = 1.0 / 65536.0;
  const double a = k.a * s, b = k.b * s, c = k.c * s, d = k.d * s, h = k.h * s, v = k.v * s;
  const double rdet = 1.0 / static_cast<double>(det) * 65536.0 * 65536.0;
  const double ia = d * rdet, ib = -b * rdet, ic = -c * rdet, id = a * rdet;
  const double ih = -(h * ia + v * ic), iv = -(h * ib + v * id);
  using folvane::du::toFixed;
  *result = {toFixed(ia), toFixed(ib), toFixed(ic), toFixed(id), toFixed(ih), toFixed(iv)};
}

} // extern "C"
