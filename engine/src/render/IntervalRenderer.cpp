// The interval renderer: Begin records (or finds) the page's display list,
// each Interval call rasterises whole bands within a time budget, End hands
// back the drawing-error list.
#include "core/Context.h"
#include "core/MuTry.h"
#include "render/DisplayListCache.h"
#include "render/DrawErrorSink.h"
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

// Bands cost more where the page is dense; a band starts only when even a
// band this much dearer than expected still fits the budget.
constexpr double kBandMargin = 1.5;
// The smallest share of the budget a further band in the same call uses.
constexpr double kSmallestBand = 0.125;

struct IntervalRender {
  AcquiredList acquired; // keeps the list after the page or document is gone
  RenderOptions options;
  Placement placement{};
  fz_pixmap* pixmap = nullptr; // wrapper around the caller's pixels
  int nextRow = 0;
  int16_t status = DD_DRAW_STATUS_MORE;
  BandPlanner planner;
  DrawErrorSink sink;
  std::vector<DUErrorCode> failures;

  ~IntervalRender()
  {
    if (fz_context* ctx = core::threadContextOrNull())
      fz_drop_pixmap(ctx, pixmap);
  }
};

double msSince(Clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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
  render->nextRow = render->placement.area.y0;
  if (fz_is_empty_irect(render->placement.area)) {
    render->status = DD_DRAW_STATUS_DONE;
    return render.release();
  }
  fz_pixmap* pixmap = nullptr;
  core::muTry(ctx, [&](fz_context* c) { pixmap = wrapPixels(c, render->options, pixels); });
  render->pixmap = pixmap;
  return render.release();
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
  const double budget = budgetMs > 0 ? budgetMs : 1;
  const Clock::time_point start = Clock::now();
  WarningScope warnings(ctx, r.sink);
  const int end = r.placement.area.y1;
  // Each band replays the whole list, so bands are as tall as the time left
  // allows: sized from the measured cost of the rows before it, with a
  // margin for denser rows. A band too small to be worth its replay waits
  // for the next call.
  for (bool first = true; r.nextRow < end; first = false) {
    const double left = budget - msSince(start);
    const int rows = std::min(r.planner.rowsFor(left / kBandMargin), end - r.nextRow);
    if (!first &&
        (left < budget * kSmallestBand || kBandMargin * r.planner.expectedMs(rows) > left))
      break;
    const Clock::time_point bandStart = Clock::now();
    const DUErrorCode code = rasterRows(ctx, r.acquired.list->list(), r.placement, r.pixmap,
                                        r.options, r.sink, r.nextRow, r.nextRow + rows);
    if (code != 0) {
      r.failures.push_back(code);
      r.status = DD_DRAW_STATUS_ERROR;
      return r.status;
    }
    r.planner.record(rows, msSince(bandStart));
    r.nextRow += rows;
  }
  if (r.nextRow >= end)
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
