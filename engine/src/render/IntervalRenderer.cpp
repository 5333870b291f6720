// The interval renderer: Begin records (or finds) the page's display list,
// each Interval call draws within a time budget, End hands back the
// drawing-error list.
#include "core/Context.h"
#include "core/MuTry.h"
#include "render/DisplayListCache.h"
#include "render/DrawErrorSink.h"
#include "render/DrawTape.h"
#include "render/FilterDevice.h"
#include "render/Raster.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <chrono>
#include <cstring>
#include <vector>

using namespace folvane;
using namespace folvane::render;

namespace {

using Clock = std::chrono::steady_clock;

// The list is walked once into a tape of commands, and the tape is played
// onto one draw device that lives across the calls: each command is drawn
// once, so the steps add up to about one whole render.
struct IntervalRender {
  AcquiredList acquired; // keeps the list (and the tape's objects) alive
  RenderOptions options;
  Placement placement{};
  fz_pixmap* pixmap = nullptr; // wrapper around the caller's pixels
  fz_device* draw = nullptr;
  fz_device* filter = nullptr;
  bool recorded = false;
  DrawTape tape;
  int16_t status = DD_DRAW_STATUS_MORE;
  DrawErrorSink sink;
  std::vector<DUErrorCode> failures;

  ~IntervalRender()
  {
    if (fz_context* ctx = core::threadContextOrNull()) {
      fz_drop_device(ctx, filter);
      fz_drop_device(ctx, draw);
      fz_drop_pixmap(ctx, pixmap);
    }
  }
};

struct Deadline {
  Clock::time_point end;
  static bool more(void* self) { return Clock::now() < static_cast<Deadline*>(self)->end; }
};

void* beginRender(DDPage page, const _t_DURealMatrix* m, int32_t flags,
                  const _t_DUFixedRect* updateRect, DUBool hasUpdateRect,
                  const _t_RipDeviceInfo* dev, void* pixels, DUFixed lineScale)
{
  if (!m || !pixels)
    DURaise(DU_ERR_BAD_PARAMETER);
  auto render = std::make_unique<IntervalRender>();
  render->options = readRenderOptions(dev, flags, lineScale);
  fz_context* ctx = core::threadContext();
  render->acquired = acquirePageList(ctx, page, flags);
  render->placement = placeOnBitmap(render->acquired.list->pageCtm(), *m,
                                    hasUpdateRect ? updateRect : nullptr, render->options);
  if (fz_is_empty_irect(render->placement.area)) {
    render->status = DD_DRAW_STATUS_DONE;
    return render.release();
  }
  fz_pixmap* pixmap = nullptr;
  core::muTry(ctx, [&](fz_context* c) { pixmap = wrapPixels(c, render->options, pixels); });
  render->pixmap = pixmap;
  return render.release();
}

// The tape and the devices, on the first call.
DUErrorCode prepare(fz_context* ctx, IntervalRender& r)
{
  const fz_irect area = r.placement.area;
  FilterOptions filterOptions;
  filterOptions.sink = &r.sink;
  filterOptions.strokePixels = r.options.strokePixels;
  fz_device* draw = nullptr;
  fz_device* filter = nullptr;
  const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
    r.tape.record(c, r.acquired.list->list(), r.placement.ctm, fz_rect_from_irect(area));
    draw = newDrawDevice(c, r.options, r.pixmap, area.x0, area.y0, area.x1, area.y1);
    filter = newFilterDevice(c, draw, filterOptions);
  });
  r.draw = draw;
  r.filter = filter;
  r.recorded = true;
  return code;
}

int16_t fail(IntervalRender& r, DUErrorCode code)
{
  r.failures.push_back(code);
  r.status = DD_DRAW_STATUS_ERROR;
  return r.status;
}

int16_t renderInterval(void* handle, int32_t budgetMs)
{
  if (!handle)
    DURaise(DU_ERR_BAD_PARAMETER);
  auto& r = *static_cast<IntervalRender*>(handle);
  if (r.status != DD_DRAW_STATUS_MORE)
    return r.status;
  if (!r.acquired.alive->load()) {
    r.status = DD_DRAW_STATUS_STOPPED;
    return r.status;
  }
  fz_context* ctx = core::threadContext();
  Deadline deadline{Clock::now() + std::chrono::milliseconds(budgetMs > 0 ? budgetMs : 1)};
  WarningScope warnings(ctx, r.sink);
  if (!r.recorded)
    if (const DUErrorCode code = prepare(ctx, r))
      return fail(r, code);
  bool playing = true;
  const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
    playing = r.tape.play(c, r.filter, &Deadline::more, &deadline);
    if (playing && r.tape.finished())
      fz_close_device(c, r.filter);
  });
  if (code != 0)
    return fail(r, code);
  if (!playing)
    return fail(r, DU_ERR_CANCELLED);
  if (r.tape.finished())
    r.status = DD_DRAW_STATUS_DONE;
  return r.status;
}

_t_DDDrawError* endRender(void* handle)
{
  if (!handle)
    return nullptr;
  std::unique_ptr<IntervalRender> r(static_cast<IntervalRender*>(handle));
  r->acquired.list->noteFailedImages(r->sink);
  std::vector<_t_DDDrawError> errors = r->acquired.list->knownErrors();
  for (DUErrorCode code : r->failures)
    errors.push_back({static_cast<uint32_t>(code), DU_ATOM_NULL});
  if (errors.empty())
    return nullptr;
  auto* out = static_cast<_t_DDDrawError*>(DUmalloc((errors.size() + 1) * sizeof(_t_DDDrawError)));
  if (!out)
    DURaise(DU_ERR_NO_MEMORY);
  std::memcpy(out, errors.data(), errors.size() * sizeof(_t_DDDrawError));
  out[errors.size()] = {0, DU_ATOM_NULL};
  return out;
}

} // namespace

void* DDPageDrawBeginRGBA(DDPage page, const _t_DURealMatrix* m, int32_t flags,
                          const _t_DUFixedRect* updateRect, DUBool hasUpdateRect,
                          const _t_RipDeviceInfo* dev, void* pixels, void* /*reserved1*/,
                          void* /*reserved2*/, DUFixed lineScale)
{
  return beginRender(page, m, flags, updateRect, hasUpdateRect, dev, pixels, lineScale);
}

int16_t DDPageDrawIntervalRGBA(void* handle, int32_t budgetMs)
{
  return renderInterval(handle, budgetMs);
}

_t_DDDrawError* DDPageDrawEndRGBA(void* handle, int16_t /*lastStatus*/)
{
  return endRender(handle);
}

void* DDPageDrawBegin(DDPage page, const _t_DURealMatrix* m, int32_t flags,
                      const _t_DUFixedRect* updateRect, DUBool hasUpdateRect,
                      const _t_RipDeviceInfo* dev, void* pixels, void* /*reserved1*/,
                      void* /*reserved2*/, DUFixed lineScale)
{
  return beginRender(page, m, flags, updateRect, hasUpdateRect, dev, pixels, lineScale);
}

int16_t DDPageDrawInterval(void* handle, int32_t budgetMs)
{
  return renderInterval(handle, budgetMs);
}

void DDPageDrawEnd(void* handle, int16_t /*lastStatus*/)
{
  DUfree(endRender(handle));
}

void* DDPageDrawEndEx(void* handle, int16_t /*lastStatus*/)
{
  return endRender(handle);
}

void* DDPageGDIDrawBeginRGBA(DDPage, const _t_DURealMatrix*, int32_t, const _t_DUFixedRect*, DUBool,
                             const _t_RipDeviceInfo*, void*, void*, void*, DUFixed)
{
  DURaise(DU_ERR_NOT_IMPLEMENTED);
}
