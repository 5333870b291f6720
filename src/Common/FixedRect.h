// Rectangles and quads in PDF space (y up): normalising, offsets,
// intersection, union and containment tests.
#pragma once

#include <folvane/types.h>

void NormalizeFixedRect(_t_DUFixedRect* r);
void OffsetFixedRect(_t_DUFixedRect* r, DUFixed dx, DUFixed dy);
void OffsetRealRect(_t_DURealRect* r, float dx, float dy);
// Normalises a and b in place. 1 and out written when they overlap with a
// positive area; 0 and out untouched otherwise (touching is not enough).
DUBool FixedRectIntersect(_t_DUFixedRect* out, _t_DUFixedRect* a, _t_DUFixedRect* b);
// Normalises a and b in place.
void FixedRectUnion(_t_DUFixedRect* out, _t_DUFixedRect* a, _t_DUFixedRect* b);
// Strict overlap of normalised rectangles.
DUBool IsFixedRectIntersect(const _t_DUFixedRect* a, const _t_DUFixedRect* b);
// Strictly inside; 0 for a null pointer.
DUBool IsFixedPointInFixedRect(const _t_DUFixedPoint* p, const _t_DUFixedRect* r);
// Every edge of inner strictly inside outer; normalises both in place.
DUBool IsFixedRectInFixedRect(_t_DUFixedRect* inner, _t_DUFixedRect* outer);
// Bounds included, whatever the orientation of r.
DUBool IsPointInRect(_t_DUFixedPoint p, const _t_DUFixedRect* r);
DUBool IsQuadInRect(const _t_DUFixedQuad* quad, const _t_DUFixedRect* r);
void FixedRect2Quad(_t_DUFixedQuad* out, const _t_DUFixedRect* r);
// The bounding rectangle of the corners.
void FixedQuad2Rect(_t_DUFixedRect* out, const _t_DUFixedQuad* quad);
