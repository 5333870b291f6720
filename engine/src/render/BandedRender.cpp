#include "render/BandedRender.h"

#include "render/PageList.h"
#include "render/RasterCrew.h"

#include <algorithm>

namespace folvane::render {
namespace {

// More bands than threads, so that a thread done with a light band takes
// another while a heavy one is still drawn.
constexpr int kBandsPerThread = 2;

} // namespace

BandedRender::~BandedRender() = default;

void BandedRender::prepare(fz_display_list* list, const Placement& placement, fz_pixmap* pixmap,
                           const RenderOptions& options)
{
  list_ = list;
  pixmap_ = pixmap;
  options_ = options;
  bands_.clear();
  const fz_irect area = placement.area;
  const int rows = area.y1 - area.y0;
  const int threads = RasterCrew::helpers() + 1;
  const int count =
      std::max(1, std::min(threads == 1 ? 1 : threads * kBandsPerThread, rows / kMinBandRows));
  for (int i = 0; i < count; ++i) {
    auto band = std::make_unique<Band>();
    band->placement = placement;
    band->placement.area.y0 = area.y0 + int(int64_t(rows) * i / count);
    band->placement.area.y1 = area.y0 + int(int64_t(rows) * (i + 1) / count);
    bands_.push_back(std::move(band));
  }
}

bool BandedRender::finished() const
{
  return std::all_of(bands_.begin(), bands_.end(), [](const auto& b) { return b->done; });
}

DUErrorCode BandedRender::playSlice(fz_context* ctx, SliceDeadline deadline)
{
  int open = 0;
  {
    std::lock_guard lock(mutex_);
    deadline_ = deadline;
    open_ = true;
    for (const auto& b : bands_)
      open += b->done ? 0 : 1;
  }
  const int helpers = std::clamp(open - 1, 0, RasterCrew::helpers());
  int queued = 0;
  if (helpers > 0) {
    // Counted before they are queued: a helper may finish before `post`
    // answers.
    {
      std::lock_guard lock(mutex_);
      pending_ += helpers;
    }
    queued = RasterCrew::post(&BandedRender::helperWork, this, helpers);
  }
  work(ctx, false);
  const int unstarted = helpers > 0 ? RasterCrew::withdraw(this) : 0;
  std::unique_lock lock(mutex_);
  pending_ -= unstarted + (helpers - queued);
  open_ = false;
  idle_.wait(lock, [&] { return pending_ == 0; });
  for (const auto& b : bands_)
    if (b->code != 0)
      return b->code;
  return 0;
}

void BandedRender::helperWork(void* self, fz_context* ctx)
{
  auto* render = static_cast<BandedRender*>(self);
  if (ctx)
    render->work(ctx, true);
  // The last touch of the render: the caller may end it once it sees this.
  std::lock_guard lock(render->mutex_);
  --render->pending_;
  render->idle_.notify_all();
}

void BandedRender::work(fz_context* ctx, bool helper)
{
  std::unique_lock lock(mutex_);
  // The caller draws at least one command per slice, so that every slice
  // makes headway however short; a helper that comes late draws nothing.
  bool first = !helper;
  while (open_ && (first || SliceDeadline::more(&deadline_))) {
    first = false;
    auto it = std::find_if(bands_.begin(), bands_.end(),
                           [](const auto& b) { return !b->claimed && !b->done && b->code == 0; });
    if (it == bands_.end())
      break;
    Band& band = **it;
    band.claimed = true;
    lock.unlock();
    DUErrorCode code = 0;
    {
      WarningScope warnings(ctx, band.sink);
      if (!band.tape.prepared())
        code = band.tape.prepare(ctx, list_, band.placement, pixmap_, options_, band.sink,
                                 bands_.size() > 1);
      if (code == 0)
        code = band.tape.playSlice(ctx, &SliceDeadline::more, &deadline_);
    }
    lock.lock();
    band.claimed = false;
    band.code = code;
    band.done = code == 0 && band.tape.finished();
    if (code != 0)
      break;
  }
}

void BandedRender::noteFailedImages(PageList& list) const
{
  for (const auto& b : bands_)
    list.noteFailedImages(b->sink);
}

} // namespace folvane::render
