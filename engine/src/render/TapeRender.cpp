/*
 * Replays a display list for one placement in slices. prepare() records the commands on the tape
 * and puts a filter device in front of a draw device; each playSlice() then feeds further commands
 * to the filter, which is closed once the tape is finished. MuPDF errors come back as codes
 * through core::muCatch.
 */
#include "render/TapeRender.h"

#include "core/Context.h"
#include "core/MuTry.h"
#include "render/DrawErrorSink.h"
#include "render/FilterDevice.h"

#include <folvane/errors.h>

namespace folvane::render {

TapeRender::~TapeRender()
{
  if (fz_context* ctx = core::threadContextOrNull()) {
    fz_drop_device(ctx, filter_);
    fz_drop_device(ctx, draw_);
    tape_.dropOwned(ctx);
  }
}

DUErrorCode TapeRender::prepare(fz_context* ctx, fz_display_list* list, const Placement& placement,
                                fz_pixmap* pixmap, const RenderOptions& options,
                                DrawErrorSink& sink, bool cutTexts)
{
  const fz_irect area = placement.area;
  FilterOptions filterOptions;
  filterOptions.sink = &sink;
  filterOptions.strokePixels = options.strokePixels;
  fz_device* draw = nullptr;
  fz_device* filter = nullptr;
  const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
    tape_.record(c, list, placement.ctm, fz_rect_from_irect(area), cutTexts);
    draw = newDrawDevice(c, options, pixmap, area.x0, area.y0, area.x1, area.y1);
    filter = newFilterDevice(c, draw, filterOptions);
  });
  // Stored after an error too, so that the destructor drops what was made before the throw. Call
  // prepare once: it overwrites both pointers without a drop.
  draw_ = draw;
  filter_ = filter;
  prepared_ = true;
  return code;
}

DUErrorCode TapeRender::playSlice(fz_context* ctx, bool (*more)(void*), void* data)
{
  bool playing = true;
  const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
    playing = tape_.play(c, filter_, more, data);
    if (playing && tape_.finished())
      fz_close_device(c, filter_);
  });
  if (code != 0)
    return code;
  // A pause asked for by `more` answers 0 as well; finished() tells it from the end.
  return playing ? 0 : DU_ERR_CANCELLED;
}

} // namespace folvane::render
