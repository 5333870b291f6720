// The interval renderer: Begin records (or finds) the page's display list,
// each Interval call draws within a time budget, End hands back the
// drawing-error list.
#include "core/Context.h"
#include "core/MuTry.h"
#include "render/BandedRender.h"
#include "render/DisplayListCache.h"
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

// The list is walked once into a tape of commands per band, and each tape
// is played onto a draw device that lives across the calls: each command is
// drawn once, so the steps add up to about one whole render (less in time,
// as bands are drawn side by side).
struct IntervalRender {
  AcquiredList acquired; // keeps the list (and the tapes' objects) alive
  RenderOptions options;
  Placement placement{};
  WrappedPixels pixels;
  BandedRender bands; // its devices go before the pixels
  int16_t status = DD_DRAW_STATUS_MORE;
  std::vector<DUErrorCode> failures;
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
  render->pixels.pixmap = pixmap;
  render->bands.prepare(render->acquired.list->list(), render->placement, pixmap, render->options);
  return render.release();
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
  const SliceDeadline deadline{Clock::now() +
                               std::chrono::milliseconds(budgetMs > 0 ? budgetMs : 1)};
  if (const DUErrorCode code = r.bands.playSlice(ctx, deadline))
    return fail(r, code);
  if (r.bands.finished())
    r.status = DD_DRAW_STATUS_DONE;
  return r.status;
}

_t_DDDrawError* endRender(void* handle)
{
  if (!handle)
    return nullptr;
  std::unique_ptr<IntervalRender> r(static_cast<IntervalRender*>(handle));
  r->bands.noteFailedImages(*r->acquired.list);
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
