// The loupe and the snapshot copy against raw MuPDF in the same run:
// - a complete loupe render (every timed step run back to back) at 400 %
//   and 3200 % on a heavy page, against MuPDF drawing the same clip at the
//   same scale into a pixmap of the same size;
// - a snapshot copy of the whole page at 6400 %, held to the render limit,
//   against MuPDF drawing the page at the held size, with the memory the
//   copy adds.
//
// Targets: the loupe <= 1.2 x raw + one 50 ms step; the copy <= 1.2 x raw
// + 50 ms, adding no more than the limit's bitmap (64 M pixels, 256 MB)
// and 64 MB.
#include "BenchClock.h"
#include "BenchCompare.h"
#include "BenchMemory.h"
#include "BenchPageView.h"
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"

#include "BuildinSelection/GraphicSelServer.h"
#include "BuildinTool/YSLoupeView.h"
#include "Common/YSTimerSource.h"
#include "DVAPI/YSDVPrefs.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kRuns = 5;
constexpr int kLoupeWidth = 288;
constexpr int kLoupeHeight = 150;

BenchDocument gDoc;
DDDoc gPd = nullptr;
std::unique_ptr<BenchDoc> gViewerDoc;

// The page view's document, answering the engine document through the
// viewer document.
class LoupePageDoc : public BenchPageDoc {
public:
  using BenchPageDoc::BenchPageDoc;
  DVDoc dvDoc() const override { return DVDocFromImpl(gViewerDoc.get()); }
};

// Fires every due timer at once, so that a render's steps run back to back
// and the time measured is the rendering's own.
class ImmediateTimers final : public YSTimerSource {
public:
  ImmediateTimers() : previous_(YSTimerSource::current()) { YSTimerSource::setCurrent(this); }
  ~ImmediateTimers() override { YSTimerSource::setCurrent(previous_); }
  std::unique_ptr<YSTimer> start(double, bool, std::function<void()> fire) override
  {
    const uint64_t id = ++last_;
    timers_[id] = std::move(fire);
    return std::make_unique<Handle>(this, id);
  }
  // Fires each live timer once, in start order; false when none is left.
  bool fireAll()
  {
    if (timers_.empty())
      return false;
    std::vector<uint64_t> ids;
    for (auto& [id, fire] : timers_)
      ids.push_back(id);
    for (uint64_t id : ids) {
      auto it = timers_.find(id);
      if (it != timers_.end()) {
        std::function<void()> fire = it->second;
        fire();
      }
    }
    return true;
  }

private:
  class Handle final : public YSTimer {
  public:
    Handle(ImmediateTimers* owner, uint64_t id) : owner_(owner), id_(id) {}
    ~Handle() override { owner_->timers_.erase(id_); }

  private:
    ImmediateTimers* owner_;
    uint64_t id_;
  };
  YSTimerSource* previous_;
  uint64_t last_ = 0;
  std::map<uint64_t, std::function<void()>> timers_;
};

std::unique_ptr<LoupePageDoc> gPageDoc;
std::unique_ptr<BenchView> gView;
std::unique_ptr<YSLoupeView> gLoupe;
int gZoomPercent = 400;
const _t_DUFixedPoint kSpot{FloatToDUFixed(306), FloatToDUFixed(396)};

double loupeMs()
{
  ImmediateTimers timers;
  gLoupe->setZoom(FloatToDUFixed(gZoomPercent / 100.0));
  gLoupe->setView(gView->handle(), 0, kSpot);
  const auto start = Clock::now();
  gLoupe->grab();
  while (gLoupe->isRendering() && timers.fireAll()) {
  }
  const double ms = msSince(start);
  if (!gLoupe->hasImage())
    std::fprintf(stderr, "the loupe drew nothing\n");
  return ms;
}

// MuPDF draws the page at the same scale into a pixmap of the loupe's
// size, centred on the same spot.
double rawClipMs(fz_context* ctx, double scale, int w, int h, double cx, double cy)
{
  // Opening the document is left out: the loupe's document is open too.
  auto start = Clock::now();
  double ms = 0;
  fz_document* doc = nullptr;
  fz_page* page = nullptr;
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  fz_var(doc);
  fz_var(page);
  fz_var(pix);
  fz_var(dev);
  fz_try(ctx)
  {
    fz_register_document_handlers(ctx);
    doc = fz_open_document(ctx, gDoc.path.c_str());
    page = fz_load_page(ctx, doc, 0);
    start = Clock::now();
    const fz_rect bounds = fz_bound_page(ctx, page);
    // MuPDF's page space is y down from the top.
    const float x0 = float(cx * scale - w / 2.0);
    const float y0 = float((bounds.y1 - cy) * scale - h / 2.0);
    const fz_irect box{int(std::floor(x0)), int(std::floor(y0)), int(std::floor(x0)) + w,
                       int(std::floor(y0)) + h};
    pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
    fz_clear_pixmap_with_value(ctx, pix, 0xff);
    dev = fz_new_draw_device(ctx, fz_identity, pix);
    fz_run_page(ctx, page, dev, fz_scale(float(scale), float(scale)), nullptr);
    fz_close_device(ctx, dev);
  }
  fz_always(ctx)
  {
    ms = msSince(start);
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
    fz_drop_page(ctx, page);
    fz_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to render: %s\n", fz_caught_message(ctx));
  }
  return ms;
}

double rawLoupeMs(fz_context* ctx)
{
  const double k = gLoupe->devicePixelRatioF();
  const double scale = k * YSDVPrefs::shared().dpi * gZoomPercent / 100.0 / 72.0;
  return rawClipMs(ctx, scale, int(std::ceil(kLoupeWidth * k)), int(std::ceil(kLoupeHeight * k)),
                   306, 396);
}

void BM_Loupe(benchmark::State& state)
{
  gZoomPercent = int(state.range(0));
  const std::string what = "complete loupe render at " + std::to_string(gZoomPercent) + " %";
  compareWithRaw(state, what.c_str(), &loupeMs, &rawLoupeMs, kRuns, 1.2, 50);
}
BENCHMARK(BM_Loupe)->Arg(400)->Arg(3200)->Iterations(1)->Unit(benchmark::kMillisecond);

QSize gCopySize;
long gCopyGrowthKb = 0;

double copyMs()
{
  const _t_DUFixedRect page{0, FloatToDUFixed(792), FloatToDUFixed(612), 0};
  resetPeak();
  const long before = peakKb();
  const auto start = Clock::now();
  const QImage image = RenderPageArea(gView->handle(), 0, page, 1.0);
  const double ms = msSince(start);
  gCopySize = image.size();
  gCopyGrowthKb = peakKb() - before;
  return ms;
}

double rawCopyMs(fz_context* ctx)
{
  const double scale = double(gCopySize.width()) / 612.0;
  return rawClipMs(ctx, scale, gCopySize.width(), gCopySize.height(), 306, 396);
}

void BM_SnapshotCopyAt6400(benchmark::State& state)
{
  YSPageLayout& l = *gView->getPageLayout();
  l.zoom = 64.0;
  l.calcLayout();
  compareWithRaw(state, "snapshot copy of a page at 6400 %", &copyMs, &rawCopyMs, 3, 1.2, 50);
  const int64_t pixels = int64_t(gCopySize.width()) * gCopySize.height();
  const long limitKb = 64 * 1024 * 4 + 64 * 1024;
  std::printf("snapshot copy at 6400 %%: %d x %d pixels (limit 64 M: %s), peak growth %ld MB "
              "(target <= %ld MB: %s)\n",
              gCopySize.width(), gCopySize.height(),
              pixels <= int64_t(64) * 1024 * 1024 ? "met" : "missed", gCopyGrowthKb / 1024,
              limitKb / 1024, gCopyGrowthKb <= limitKb ? "met" : "missed");
  state.counters["pixels"] = double(pixels);
  state.counters["peak_growth_mb"] = double(gCopyGrowthKb) / 1024;
  l.zoom = 1.0;
  l.calcLayout();
}
BENCHMARK(BM_SnapshotCopyAt6400)->Iterations(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  gDoc.create("loupe", "heavy.pdf", 1, 4000, 60);
  gPd = gDoc.open();
  gViewerDoc = std::make_unique<BenchDoc>(gPd);
  gView = std::make_unique<BenchView>();
  gPageDoc = std::make_unique<LoupePageDoc>(gPd);
  showAtTop(*gView, *gPageDoc, 800, 900);
  gLoupe = std::make_unique<YSLoupeView>();
  gLoupe->resize(kLoupeWidth, kLoupeHeight);
  gLoupe->show();
}

void tearDown()
{
  gLoupe.reset();
  gView.reset();
  gPageDoc.reset();
  gViewerDoc.reset();
  DDDocClose(gPd);
  gDoc.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
