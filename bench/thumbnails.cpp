// Scrolling the thumbnail panel offscreen through a 2,000-page document,
// against raw MuPDF and the engine's one-call render of the same pages at
// the same pixel size in the same run: time per visible thumbnail from a
// scroll step until the thumbnail is in the cache, and the longest stall of
// the main thread (the longest gap between two beats of a 1 ms timer).
//
// Target: no stall longer than one render tick (about 0.1 s plus a slice).
#include "BenchQtMain.h"
#include "BenchRawPage.h"
#include "BenchViewerDoc.h"

#include "BuildinPanel/Thumbnail/YSThumbnailCacheMgr.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
#include <QScrollBar>
#include <QString>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDocPages = 2000;
// The loop runs from 0 to this number inclusive, so 41 positions are measured, from the top to the
// end of the scroll range.
constexpr int kScrollSteps = 40;
constexpr int kPanelWidth = 300, kPanelHeight = 800;

std::string gPath;

// The longest gap between beats of a 1 ms timer: how long the main thread
// did not get back to its event loop.
class Heartbeat {
public:
  // A beat is delivered only when the event loop runs, so a slow handler shows up as a late beat.
  // Beats at 0, 1 and 51 ms leave longestMs at 50.
  Heartbeat()
  {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      longestMs =
          std::max(longestMs, std::chrono::duration<double, std::milli>(now - last_).count());
      last_ = now;
    });
    // Set before the timer starts, so the first gap is measured from here and not from the clock's
    // epoch.
    last_ = Clock::now();
    timer_.start();
  }
  double longestMs = 0;

private:
  // The connected lambda holds this object's address. QTimer cannot be copied, which keeps the
  // whole object in place, and the connection ends with the timer.
  QTimer timer_;
  Clock::time_point last_;
};

// True once every page that meets the client area has a valid cached image at its current bitmap
// size. An empty range, with last at -1, counts as done.
bool visibleInCache(YSThumbnailView& view)
{
  int32_t first = 0, last = -1;
  view.getVisiblePage(&first, &last);
  for (int32_t page = std::max(first, 0); page <= last; ++page) {
    const QSize size = view.bitmapSize(page);
    // Pages of the range that lie outside the client area do not hold up the step.
    if (!view.getPageRect(page).intersects(view.clientRect()))
      continue;
    // An image can be present and still be marked not valid, so both conditions are tested.
    bool valid = false;
    if (YSThumbnailCacheMgr::shared()
            .findCache(view.pdDoc(), page, size.width(), size.height(), 0, &valid)
            .isNull() ||
        !valid)
      return false;
  }
  return true;
}

// Tests the condition, then the time limit, then waits for events. The wait blocks until something
// arrives, so a running timer such as Heartbeat is needed for the limit to be noticed while
// nothing else happens.
template <class Pred> bool runUntil(Pred pred, double timeoutMs = 30000)
{
  const auto start = Clock::now();
  while (!pred()) {
    if (msSince(start) > timeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The two vectors run in step, with one entry per scroll position. The size is that of page 0's
// bitmap, and the baselines use it for all their pages; ok turns false when a step times out.
struct Run {
  std::vector<double> perThumbMs;
  std::vector<std::vector<int32_t>> stepPages;
  double stallMs = 0;
  QSize size;
  bool ok = true;
};

Run scrollThroughPanel()
{
  Run run;
  // Images left from an earlier run would satisfy visibleInCache at once, so each run starts with
  // an empty cache.
  YSThumbnailCacheMgr::shared().clear();
  DUPathName p = DUPathFromPlatformPath(gPath.c_str());
  DDDoc pdDoc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  BenchDoc doc(pdDoc);
  {
    // The inner scope destroys the panel, its view and the timer before the document they use is
    // closed.
    YSThumbnailPanel panel(DVDocFromImpl(&doc));
    panel.resize(kPanelWidth, kPanelHeight);
    panel.show();
    YSThumbnailView& view = *panel.thumbnailView();
    Heartbeat beat;
    QScrollBar* bar = panel.verticalScrollBar();
    for (int i = 0; i <= kScrollSteps && run.ok; ++i) {
      const auto start = Clock::now();
      // Multiplying before dividing keeps the steps even: with a maximum of 1000, step 10 gives
      // 250 and step 40 gives exactly 1000.
      bar->setValue(bar->maximum() * i / kScrollSteps);
      // Setting a scroll bar to the value it already has emits no signal, as can happen at step 0,
      // so the repaint is asked for explicitly.
      panel.viewport()->update();
      run.ok = runUntil([&] { return visibleInCache(view); });
      int32_t first = 0, last = -1;
      view.getVisiblePage(&first, &last);
      std::vector<int32_t> pages;
      for (int32_t page = std::max(first, 0); page <= last; ++page)
        if (view.getPageRect(page).intersects(view.clientRect()))
          pages.push_back(page);
      // The step's time is shared among its visible pages: 60 ms for 6 pages gives 10 ms each. The
      // lower bound of 1 avoids dividing by zero.
      run.perThumbMs.push_back(msSince(start) / double(std::max<size_t>(pages.size(), 1)));
      run.stepPages.push_back(pages);
    }
    run.stallMs = beat.longestMs;
    run.size = view.bitmapSize(0);
    // The view is told to close while both the panel and the document still exist.
    view.willClose();
  }
  DDDocClose(pdDoc);
  YSThumbnailCacheMgr::shared().clear();
  return run;
}

// The engine in one call, as a synchronous thumbnail maker would.
double enginePageMs(DDDoc doc, int page, int w, int h, std::vector<uint8_t>& pixels)
{
  const auto start = Clock::now();
  // Fills the buffer with opaque white, four bytes per pixel, within the measured time. A 100 by
  // 130 bitmap takes 52,000 bytes in rows of 400, which has to agree with rowBytes below.
  pixels.assign(size_t(w) * h * 4, 0xFF);
  _t_RipDeviceInfo device{};
  device.size = sizeof device;
  device.format = DD_RIP_FORMAT_RGBA;
  device.width = w;
  device.height = h;
  device.rowBytes = w * 4;
  device.antialiasText = device.antialiasGraphics = device.antialiasImages = 1;
  // Scales the page to fill the bitmap in both directions, with no offset.
  const _t_DURealMatrix matrix{w / kPageWidth, 0, 0, h / kPageHeight, 0, 0};
  DDPage pg = DDDocAcquirePage(doc, page);
  DDPageDrawContentsToMemoryExV3(pg, &matrix, DD_DRAW_ANNOTS, nullptr, 0, &device, pixels.data(),
                                 nullptr, nullptr);
  DDPageRelease(pg);
  benchmark::DoNotOptimize(pixels.data());
  return msSince(start);
}

double mean(const std::vector<double>& v)
{
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

void BM_ThumbnailScroll(benchmark::State& state)
{
  std::vector<double> perThumb, raw, engine, stalls;
  for (auto _ : state) {
    const Run run = scrollThroughPanel();
    // Leaves before the averages and the maximum below, which would otherwise describe an
    // incomplete run.
    if (!run.ok) {
      state.SkipWithError("the thumbnails did not all render");
      return;
    }
    perThumb.insert(perThumb.end(), run.perThumbMs.begin(), run.perThumbMs.end());
    stalls.push_back(run.stallMs);

    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* doc = fz_open_document(ctx, gPath.c_str());
    DUPathName p = DUPathFromPlatformPath(gPath.c_str());
    DDDoc pdDoc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
    DUFileSysReleasePath(DUGetDefaultFileSys(), p);
    std::vector<uint8_t> pixels;
    // The baselines render the pages recorded at each step, at the panel's bitmap size. A page
    // seen at two steps is rendered and counted twice.
    for (const auto& pages : run.stepPages)
      for (int32_t page : pages) {
        raw.push_back(rawPageMs(ctx, doc, page, float(run.size.width()) / kPageWidth,
                                float(run.size.height()) / kPageHeight, run.size.width(),
                                run.size.height(), pixels, true));
        engine.push_back(enginePageMs(pdDoc, page, run.size.width(), run.size.height(), pixels));
      }
    DDDocClose(pdDoc);
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
  }
  // The vector has an entry here because every iteration that does not return early adds one.
  const double stall = *std::max_element(stalls.begin(), stalls.end());
  state.counters["thumb_ms"] = mean(perThumb);
  state.counters["raw_mupdf_ms"] = mean(raw);
  state.counters["engine_call_ms"] = mean(engine);
  state.counters["ratio_to_raw"] = mean(raw) > 0 ? mean(perThumb) / mean(raw) : 0;
  state.counters["longest_stall_ms"] = stall;
  std::printf("thumbnails: %.2f ms per visible thumbnail from the scroll step to the cache "
              "(raw MuPDF %.2f ms, engine in one call %.2f ms, ratio %.2fx); longest main-thread "
              "stall %.1f ms (target 200 ms: %s)\n",
              mean(perThumb), mean(raw), mean(engine),
              mean(raw) > 0 ? mean(perThumb) / mean(raw) : 0, stall,
              stall <= 200 ? "met" : "missed");
}
// One iteration includes the scroll and both baselines, so the time the library reports is their
// sum; the counters hold the separate results.
BENCHMARK(BM_ThumbnailScroll)->Iterations(2)->Unit(benchmark::kMillisecond);

BenchDocument gDoc;

// The path can be copied only after create has run. The panel and both baselines open the file
// through it.
void setUp()
{
  gDoc.create("th", "thumbnails.pdf", kDocPages, 30, 20);
  gPath = gDoc.path;
}

void tearDown()
{
  gDoc.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
