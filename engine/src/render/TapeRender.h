// A placement drawn from a tape onto one draw device in slices: each
// drawing command runs once, however many slices the render is cut into.
#pragma once

#include "render/DrawTape.h"
#include "render/Raster.h"

#include <folvane/types.h>

#include <chrono>

namespace folvane::render {

struct DrawErrorSink;

class TapeRender {
public:
  TapeRender() = default;
  TapeRender(const TapeRender&) = delete;
  TapeRender& operator=(const TapeRender&) = delete;
  ~TapeRender();

  // Takes the list's commands for the placement and makes the devices over
  // `pixmap` (borrowed). The list and the sink must outlive the render.
  // `cutTexts`: see `DrawTape::record`. Answers 0 or the engine code of a
  // MuPDF error.
  DUErrorCode prepare(fz_context* ctx, fz_display_list* list, const Placement& placement,
                      fz_pixmap* pixmap, const RenderOptions& options, DrawErrorSink& sink,
                      bool cutTexts = false);
  bool prepared() const { return prepared_; }

  // Plays commands until all are drawn or `more(data)` answers false (asked
  // before each command but the first); closes the device after the last.
  // Answers 0, the engine code of a MuPDF error, or DU_ERR_CANCELLED when
  // MuPDF aborted.
  DUErrorCode playSlice(fz_context* ctx, bool (*more)(void*), void* data);
  bool finished() const { return tape_.finished(); }

private:
  DrawTape tape_;
  fz_device* draw_ = nullptr;
  fz_device* filter_ = nullptr;
  bool prepared_ = false;
};

// A slice's end in time, for `TapeRender::playSlice`.
struct SliceDeadline {
  std::chrono::steady_clock::time_point end;
  static bool more(void* self)
  {
    return std::chrono::steady_clock::now() < static_cast<SliceDeadline*>(self)->end;
  }
};

} // namespace folvane::render
