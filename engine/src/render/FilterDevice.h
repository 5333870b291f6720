// The device between a display list and the draw device: notes images that
// fail to decode and, on request, draws every stroke at a fixed pixel width.
#pragma once

#include <mupdf/fitz.h>

namespace folvane::render {

struct DrawErrorSink;

struct FilterOptions {
  DrawErrorSink* sink = nullptr; // required
  float strokePixels = 0;        // > 0: every stroke this many device pixels wide
};

// Throws MuPDF errors (call inside fz_try). Closing it closes the target.
fz_device* newFilterDevice(fz_context* ctx, fz_device* target, const FilterOptions& options);

} // namespace folvane::render
