// The part of a page that prints, shared by the print job and its preview:
// the crop box, narrowed to the page view's visible part when printing the
// current view and to the content when white margins are removed.
#pragma once

#include <folvane/types.h>

#include <cstdint>

struct PrintInfo;

namespace PrintPageBox {

// What the document's page view adds: its rotation and its visible part in
// page space (empty without a page view).
struct ViewState {
  int32_t rotation = 0;
  _t_DUFixedRect visible{0, 0, 0, 0};
};
ViewState ViewOf(DDDoc doc);

// Raises on an engine error.
_t_DUFixedRect PrintedBox(DDPage page, const PrintInfo& info, const ViewState& view);
// The overlap of two boxes, all zeros when they do not overlap.
_t_DUFixedRect Intersect(const _t_DUFixedRect& a, const _t_DUFixedRect& b);

} // namespace PrintPageBox
