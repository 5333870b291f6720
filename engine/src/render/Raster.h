// Rasterising a recorded page into the caller's pixels, whole or in bands.
#pragma once

#include "render/RenderOptions.h"

#include <folvane/types.h>

#include <mupdf/fitz.h>

namespace folvane::render {

struct DrawErrorSink;

// Where a list lands on the bitmap: the MuPDF transform for the caller's
// matrix (user space to pixels, y up from the bottom-left corner) and the
// pixels the render may touch (the bitmap, limited by the update rect).
struct Placement {
  fz_matrix ctm;
  fz_irect area; // empty when nothing is to be drawn
};

// Raises 0x40000002 for a singular matrix.
Placement placeOnBitmap(fz_matrix pageCtm, const _t_DURealMatrix& m,
                        const _t_DUFixedRect* updateRect, const RenderOptions& options);

// Draws rows [y0, y1) of the placement's area; answers 0 or the engine code
// of a MuPDF error. Composites over what the pixmap holds.
DUErrorCode rasterRows(fz_context* ctx, fz_display_list* list, const Placement& placement,
                       fz_pixmap* pixmap, const RenderOptions& options, DrawErrorSink& sink, int y0,
                       int y1);

// Sizes bands so that one takes about the target time, from the time per
// row measured so far (at least 16 rows).
class BandPlanner {
public:
  static constexpr int kMinRows = 16;
  int rowsFor(double targetMs) const;
  // The time a band of `rows` is expected to take.
  double expectedMs(int rows) const;
  void record(int rows, double ms);

private:
  double msPerRow_ = -1; // unknown until the first band
};

} // namespace folvane::render
