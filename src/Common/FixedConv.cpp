/*
 * Copies shapes field by field between 16.16 fixed point and 32-bit reals, with h and v of a point
 * becoming x and y. Points, rectangles and matrices share toReal and toFixed, and quads are built
 * from the point conversions. Nothing is normalised, so an inverted rectangle stays inverted and
 * its width or height can come out negative.
 */
#include "Common/FixedConv.h"

#include <folvane/du.h>

namespace {
float toReal(DUFixed f)
{
  // A float has 24 significant bits, so beyond 256 the lowest fraction bits can be lost and a
  // round trip need not be exact.
  return DUFixedToFloat(f);
}
DUFixed toFixed(float x)
{
  return FloatToDUFixed(double(x));
}
DUFixed wrappingDifference(DUFixed a, DUFixed b)
{
  // Unsigned subtraction wraps where signed overflow would be undefined: 0x7FFFFFFF minus -1 gives
  // the lowest value.
  return static_cast<DUFixed>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
} // namespace

void FixedPointToRealPoint(const _t_DUFixedPoint* in, _t_DURealPoint* out)
{
  out->x = toReal(in->h);
  out->y = toReal(in->v);
}

void RealPointToFixedPoint(const _t_DURealPoint* in, _t_DUFixedPoint* out)
{
  out->h = toFixed(in->x);
  out->v = toFixed(in->y);
}

void FixedRectToRealRect(const _t_DUFixedRect* in, _t_DURealRect* out)
{
  out->left = toReal(in->left);
  out->top = toReal(in->top);
  out->right = toReal(in->right);
  out->bottom = toReal(in->bottom);
}

void RealRectToFixedRect(const _t_DURealRect* in, _t_DUFixedRect* out)
{
  out->left = toFixed(in->left);
  out->top = toFixed(in->top);
  out->right = toFixed(in->right);
  out->bottom = toFixed(in->bottom);
}

void FixedQuadToRealQuad(const _t_DUFixedQuad* in, _t_DURealQuad* out)
{
  FixedPointToRealPoint(&in->tl, &out->tl);
  FixedPointToRealPoint(&in->tr, &out->tr);
  FixedPointToRealPoint(&in->bl, &out->bl);
  FixedPointToRealPoint(&in->br, &out->br);
}

void RealQuadToFixedQuad(const _t_DURealQuad* in, _t_DUFixedQuad* out)
{
  RealPointToFixedPoint(&in->tl, &out->tl);
  RealPointToFixedPoint(&in->tr, &out->tr);
  RealPointToFixedPoint(&in->bl, &out->bl);
  RealPointToFixedPoint(&in->br, &out->br);
}

void FixedMatrixToRealMatrix(const _t_DUFixedMatrix* in, _t_DURealMatrix* out)
{
  out->a = toReal(in->a);
  out->b = toReal(in->b);
  out->c = toReal(in->c);
  out->d = toReal(in->d);
  out->h = toReal(in->h);
  out->v = toReal(in->v);
}

void RealMatrixToFixedMatrix(const _t_DURealMatrix* in, _t_DUFixedMatrix* out)
{
  out->a = toFixed(in->a);
  out->b = toFixed(in->b);
  out->c = toFixed(in->c);
  out->d = toFixed(in->d);
  out->h = toFixed(in->h);
  out->v = toFixed(in->v);
}

void ASFixedMatrixIdentity(_t_DUFixedMatrix* m)
{
  *m = _t_DUFixedMatrix{DU_FIXED_ONE, 0, 0, DU_FIXED_ONE, 0, 0};
}

DUFixed FixedRectWidth(const _t_DUFixedRect* r)
{
  return wrappingDifference(r->right, r->left);
}

DUFixed FixedRectHeight(const _t_DUFixedRect* r)
{
  // Top minus bottom, as y grows upward: top 5.0 and bottom 2.0 give 3.0.
  return wrappingDifference(r->top, r->bottom);
}

DUFixed FixedFromPixels(int64_t n)
{
  // 32768 * 65536 is 2^31, one past the largest DUFixed.
  if (n >= 32768)
    return 0x7FFFFFFF;
  // -32768 * 65536 is exactly the lowest value, so saturating from there on leaves it unchanged.
  if (n < -32767)
    return static_cast<DUFixed>(0x80000000u);
  return static_cast<DUFixed>(n * 65536);
}
