// The snapshot tool ("Snapshot"): drags out an area of a page, or takes
// the whole page on a click, as a "Bitmap" selection and offers the image
// menu for it.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct DVRect;

void RegisterSnapshotTool();

// Where the menu goes for an area dragged from (x, y): the corner across
// from the press on each axis where the press lies on an edge.
void SnapshotMenuCorner(const DVRect& rect, int32_t x, int32_t y, int32_t* menuX, int32_t* menuY);
