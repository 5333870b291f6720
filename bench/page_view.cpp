// Scrolling a real page view offscreen through a 200-page document of text
// and images, against raw MuPDF rendering the same visible pages in the
// same run: time to the first sharp page, time per scroll step until every
// visible page is sharp, and the time of every paint call. The two sides
// take turns going first.
//
// Targets: the first page sharp within raw MuPDF + 12 ms (the draw timer's
// 10 ms first delay included); a scroll step sharp within raw MuPDF + 10 ms;
// no paint call over 16 ms.
#include "BenchPageView.h"
#include "BenchQtMain.h"
#include "BenchRawPage.h"

#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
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

constexpr int kDocPages = 200;
constexpr int kScrollSteps = 100;
constexpr int kViewWidth = 1000, kViewHeight = 800;

std::string gPath;

DDDoc openEngineDoc()
{
  DUPathName p = DUPathFromPlatformPath(gPath.c_str());
  DDDoc doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  return doc;
}

struct Run {
  double firstMs = 0;
  std::vector<double> stepMs;
  std::vector<std::vector<int64_t>> stepPages;
  std::vector<double> paintMs;
  float scale = 1;
  int width = 0, height = 0;
  bool ok = true;
};

Run scrollThroughView()
{
  Run run;
  YSPageCacheMgr::shared().clear();
  DDDoc pdDoc = openEngineDoc();
  BenchPageDoc doc(pdDoc);
  {
    BenchView view;
    const auto start = Clock::now();
    showAtTop(view, doc, kViewWidth, kViewHeight);
    YSPageLayout& l = *view.getPageLayout();
    run.ok = runUntil([&] { return pageSharp(view, 0); });
    run.firstMs = msSince(start);

    const QSize size = l.pageBitmapSize(0);
    run.width = size.width();
    run.height = size.height();
    run.scale = float(l.getPageRect(0).width() * view.scaleFactor() / kPageWidth);

    const double range = view.frame().height() - view.clientRect().height();
    for (int i = 1; i <= kScrollSteps && run.ok; ++i) {
      const auto stepStart = Clock::now();
      view.setClientRect(QRectF(QPointF(0, range * i / kScrollSteps), view.clientRect().size()));
      run.ok = runUntil([&] { return visibleSharp(view); });
      run.stepMs.push_back(msSince(stepStart));
      std::vector<int64_t> pages;
      for (int64_t p = l.firstVisiblePage; p <= l.lastVisiblePage; ++p)
        pages.push_back(p);
      run.stepPages.push_back(pages);
    }
    run.paintMs = view.paintMs;
    view.willClose();
  }
  DDDocClose(pdDoc);
  YSPageCacheMgr::shared().clear();
  return run;
}

double mean(const std::vector<double>& v)
{
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

double percentile(std::vector<double> v, double q)
{
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Raw MuPDF over the pages a run of the view showed, on a fresh document
// and context as the view's run has: the first page, then each step.
void rawRun(const Run& run, std::vector<double>& rawFirst, std::vector<double>& rawSteps)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  fz_document* doc = fz_open_document(ctx, gPath.c_str());
  std::vector<uint8_t> pixels;
  rawFirst.push_back(rawPageMs(ctx, doc, 0, run.scale, run.width, run.height, pixels));
  for (const auto& pages : run.stepPages) {
    double ms = 0;
    for (int64_t p : pages)
      ms += rawPageMs(ctx, doc, int(p), run.scale, run.width, run.height, pixels);
    rawSteps.push_back(ms);
  }
  fz_drop_document(ctx, doc);
  fz_drop_context(ctx);
}

void BM_PageViewScroll(benchmark::State& state)
{
  std::vector<double> first, rawFirst, steps, rawSteps, paints;
  // Every run shows the same pages at the same scale: a warm-up run gives
  // them, so that the raw side can go first on every other run.
  Run shown = scrollThroughView();
  if (!shown.ok) {
    state.SkipWithError("the page view did not get sharp");
    return;
  }
  int iteration = 0;
  for (auto _ : state) {
    const bool rawFirstThisTime = iteration++ % 2 == 1;
    if (rawFirstThisTime)
      rawRun(shown, rawFirst, rawSteps);
    const Run run = scrollThroughView();
    if (!run.ok) {
      state.SkipWithError("the page view did not get sharp");
      return;
    }
    first.push_back(run.firstMs);
    steps.insert(steps.end(), run.stepMs.begin(), run.stepMs.end());
    paints.insert(paints.end(), run.paintMs.begin(), run.paintMs.end());
    if (!rawFirstThisTime)
      rawRun(run, rawFirst, rawSteps);
    shown = run;
  }
  for (size_t i = 0; i < first.size(); ++i)
    std::printf("run %zu: first sharp page %.1f ms, raw MuPDF %.1f ms\n", i + 1, first[i],
                rawFirst[i]);
  const double firstMs = median(first), rawFirstMs = median(rawFirst);
  state.counters["first_sharp_ms"] = firstMs;
  state.counters["raw_first_ms"] = rawFirstMs;
  state.counters["first_ratio"] = rawFirstMs > 0 ? firstMs / rawFirstMs : 0;
  state.counters["first_target_ms"] = rawFirstMs + 12;
  state.counters["step_target_ms"] = mean(rawSteps) + 10;
  state.counters["step_mean_ms"] = mean(steps);
  state.counters["step_p95_ms"] = percentile(steps, 0.95);
  state.counters["raw_step_mean_ms"] = mean(rawSteps);
  state.counters["step_ratio"] = mean(rawSteps) > 0 ? mean(steps) / mean(rawSteps) : 0;
  state.counters["paints"] = double(paints.size());
  state.counters["paint_mean_ms"] = mean(paints);
  state.counters["paint_max_ms"] =
      paints.empty() ? 0 : *std::max_element(paints.begin(), paints.end());
  state.counters["paints_over_16ms"] =
      double(std::count_if(paints.begin(), paints.end(), [](double ms) { return ms > 16; }));
  const double stepMs = mean(steps), rawStepMs = mean(rawSteps);
  std::printf("page view: first sharp page %.1f ms (raw MuPDF %.1f ms, target %.1f ms: %s); "
              "scroll step %.1f ms mean, %.1f ms p95 (raw MuPDF %.1f ms, target %.1f ms: %s); "
              "%zu paint calls, max %.2f ms (%s)\n",
              firstMs, rawFirstMs, rawFirstMs + 12, firstMs <= rawFirstMs + 12 ? "met" : "missed",
              stepMs, percentile(steps, 0.95), rawStepMs, rawStepMs + 10,
              stepMs <= rawStepMs + 10 ? "met" : "missed", paints.size(),
              paints.empty() ? 0 : *std::max_element(paints.begin(), paints.end()),
              std::none_of(paints.begin(), paints.end(), [](double ms) { return ms > 16; })
                  ? "none over 16 ms"
                  : "some over 16 ms");
}
BENCHMARK(BM_PageViewScroll)->Iterations(4)->Unit(benchmark::kMillisecond);

BenchDocument gDoc;

void setUp()
{
  gDoc.create("pv", "scroll.pdf", kDocPages, 60, 55);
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
