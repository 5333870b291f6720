// Device rectangle arithmetic (y down).
#pragma once

#include "Common/DeviceGeometry.h"

void NormalizeAVRect(DVRect* r);
void OffsetAVRect(DVRect* r, int32_t dx, int32_t dy);
// Normalises a and b in place.
void AVRectCombine(DVRect* out, DVRect* a, DVRect* b);
// Normalises a and b in place. Always writes out: disjoint rectangles give
// one of zero width or height.
void AVRectIntersect(DVRect* out, DVRect* a, DVRect* b);
// Grows by dx, dy on each side (shrinks for negative margins); the result
// is normalised.
void AVRectInflate(DVRect* r, int32_t dx, int32_t dy);
// Halves rounded toward zero.
_t_DVPoint AVRectGetCenter(const DVRect* r);
// Bounds included, no normalising.
DUBool AVPointInRect(_t_DVPoint p, const DVRect* r);
// 1 when left == right or top == bottom.
DUBool AVRectIsEmpty(const DVRect* r);
void AVRectWithPoint(DVRect* out, _t_DVPoint p1, _t_DVPoint p2);
