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

// The hover link's outline: from base1 a curve through m1 to the anchor,
// a curve through m2 to base2, closed; the base lies on the pop-up's edge.
struct YSHoverLinkShape {
  _t_DVPoint base1, m1, anchor, m2, base2;
};
// anchor on the annotation, near the point on the pop-up's edge facing it,
// edge1 and edge2 the edge's ends (in either order). The base spans 60
// units around near, shifted to stay on the edge as far as it allows.
YSHoverLinkShape YSHoverLinkGeometry(_t_DVPoint anchor, _t_DVPoint near, _t_DVPoint edge1,
                                     _t_DVPoint edge2);
