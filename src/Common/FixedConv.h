// Fixed-point (16.16) and 32-bit real forms of points, rectangles, quads and
// matrices. Every step between the two goes through the engine's
// FloatToDUFixed and DUFixedToFloat.
#pragma once

#include <folvane/types.h>

#include <cstdint>

struct _t_DURealPoint {
  float x;
  float y;
};

// Corners in the order of _t_DUFixedQuad.
struct _t_DURealQuad {
  _t_DURealPoint tl;
  _t_DURealPoint tr;
  _t_DURealPoint bl;
  _t_DURealPoint br;
};

void FixedPointToRealPoint(const _t_DUFixedPoint* in, _t_DURealPoint* out);
void RealPointToFixedPoint(const _t_DURealPoint* in, _t_DUFixedPoint* out);
void FixedRectToRealRect(const _t_DUFixedRect* in, _t_DURealRect* out);
void RealRectToFixedRect(const _t_DURealRect* in, _t_DUFixedRect* out);
void FixedQuadToRealQuad(const _t_DUFixedQuad* in, _t_DURealQuad* out);
void RealQuadToFixedQuad(const _t_DURealQuad* in, _t_DUFixedQuad* out);
void FixedMatrixToRealMatrix(const _t_DUFixedMatrix* in, _t_DURealMatrix* out);
void RealMatrixToFixedMatrix(const _t_DURealMatrix* in, _t_DUFixedMatrix* out);
void ASFixedMatrixIdentity(_t_DUFixedMatrix* m);
// Plain differences, not normalised.
// A pixel count as 16.16, saturating at the ends of the range.
DUFixed FixedFromPixels(int64_t n);
DUFixed FixedRectWidth(const _t_DUFixedRect* r);
DUFixed FixedRectHeight(const _t_DUFixedRect* r);
