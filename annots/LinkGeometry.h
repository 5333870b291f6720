// Where a link is hit, in device space: its rectangle, or the quadrilaterals
// of its QuadPoints when it has some (a link broken over two lines is hit
// on both lines and nowhere between them).
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct LinkDevicePoint {
  int64_t x;
  int64_t y;
};

// Inside or on the edge of the convex hull of the four corners, whatever
// order the file lists them in.
bool LinkQuadContains(const LinkDevicePoint corners[4], int64_t x, int64_t y);

// Whether the annotation takes a point of the page view at all: visible and
// of non-zero size.
bool LinkIsHittable(DDAnnot annot);

// The hit test of the link and markup handlers at a device point of the
// view's logical page: false for hidden or empty annotations; with
// QuadPoints, inside one of them; else inside the rectangle.
bool AnnotHitAt(DVPageView view, DDAnnot annot, int32_t x, int32_t y);
