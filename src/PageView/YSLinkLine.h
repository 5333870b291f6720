// The geometry of the line from an annotation to its note pop-up, in
// device units: where it leaves the annotation and which edge of the
// pop-up it meets.
#pragma once

#include "Common/DeviceGeometry.h"

// anchor is the annotation's anchor point, annot and popup their device
// rectangles. False when the anchor lies inside the pop-up or no pop-up
// edge faces the start point; the edge points are then not set.
bool YSLinkLine(_t_DVPoint anchor, const DVRect& annot, const DVRect& popup, _t_DVPoint* start,
                _t_DVPoint* end, _t_DVPoint* edge1, _t_DVPoint* edge2);
