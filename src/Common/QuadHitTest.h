// Hit tests of points and quads against convex quadrilaterals.
#pragma once

#include "Common/FixedConv.h"

// Points on an edge count as inside.
DUBool IsRealPointInQuad(const _t_DURealQuad* quad, _t_DURealPoint point);
// 0 for a degenerate quad (top-left equal to top-right or bottom-left).
DUBool IsPointInQuad(_t_DUFixedPoint point, const _t_DUFixedQuad* quad);
// Edges that meet, or a corner of q1 inside q2. Not symmetric: q2 wholly
// inside q1 does not count.
DUBool IsRealQuadIntersected(const _t_DURealQuad* q1, const _t_DURealQuad* q2);
DUBool IsQuadIntersected(const _t_DUFixedQuad* q1, const _t_DUFixedQuad* q2);
