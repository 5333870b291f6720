// Page rendering through the engine against raw MuPDF on the same pages, and
// the interval renderer's step times on a page that takes about a second.
//
// Engine/N draws every page at N % with DDPageDrawContentsToMemoryExV3
// (display lists cached by the engine); EngineInterval/N draws them through
// the interval renderer in one call each (the page view's path, in bands
// side by side on more than one processor). MuPdfList/N replays display lists
// the raw side recorded beforehand, the same work the engine does;
// MuPdfDirect/N runs each page's content anew every time.
#include "BenchPdf.h"
#include "TimesReporter.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 8;

struct Fixture {
  std::string folder;
  std::string docPath;
  std::string heavyPath;
  DDDoc doc = nullptr;
  std::vector<DDPage> pages;
  DDDoc heavyDoc = nullptr;
  DDPage heavyPage = nullptr;
  fz_context* ctx = nullptr;
  fz_document* rawDoc = nullptr;
  std::vector<fz_page*> rawPages;
  std::vector<fz_display_list*> rawLists;
};

Fixture gFixture;

DDDoc openWithEngine(const std::string& path)
{
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  DDDoc doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  return doc;
}

_t_RipDeviceInfo deviceFor(float scale)
{
  _t_RipDeviceInfo d{};
  d.size = DD_RIP_DEVICE_INFO_SIZE;
  d.format = DD_RIP_FORMAT_RGBA;
  d.width = static_cast<int>(kPageWidth * scale);
  d.height = static_cast<int>(kPageHeight * scale);
  d.antialiasText = d.antialiasGraphics = d.antialiasImages = 1;
  return d;
}

void setUp()
{
  char tmpl[] = "/tmp/tessarin-bench-XXXXXX";
  gFixture.folder = mkdtemp(tmpl);
  if (CoreLibInitMac("", nullptr, (gFixture.folder + "/engine").c_str()) > 0) {
    std::fprintf(stderr, "engine init failed\n");
    std::exit(1);
  }
  std::vector<std::string> contents;
  for (int i = 0; i < kPages; ++i)
    contents.push_back(pageContent(i, 300, 55));
  gFixture.docPath = gFixture.folder + "/pages.pdf";
  std::ofstream(gFixture.docPath, std::ios::binary) << buildPdf(contents);
  gFixture.heavyPath = gFixture.folder + "/heavy.pdf";
  std::ofstream(gFixture.heavyPath, std::ios::binary) << buildPdf({pageContent(99, 20000, 60)});

  gFixture.doc = openWithEngine(gFixture.docPath);
  for (int i = 0; i < kPages; ++i)
    gFixture.pages.push_back(DDDocAcquirePage(gFixture.doc, i));
  gFixture.heavyDoc = openWithEngine(gFixture.heavyPath);
  gFixture.heavyPage = DDDocAcquirePage(gFixture.heavyDoc, 0);
  // The engine records its display lists here, as the raw side does below.
  const _t_RipDeviceInfo small = deviceFor(0.1f);
  const _t_DURealMatrix tenth = {0.1f, 0, 0, 0.1f, 0, 0};
  std::vector<uint8_t> scratch(static_cast<size_t>(small.width) * small.height * 4);
  for (DDPage page : gFixture.pages)
    DDPageDrawContentsToMemoryExV3(page, &tenth, 0, nullptr, 0, &small, scratch.data(), nullptr,
                                   nullptr);

  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  gFixture.ctx = ctx;
  gFixture.rawDoc = fz_open_document(ctx, gFixture.docPath.c_str());
  for (int i = 0; i < kPages; ++i) {
    gFixture.rawPages.push_back(fz_load_page(ctx, gFixture.rawDoc, i));
    gFixture.rawLists.push_back(fz_new_display_list_from_page_contents(ctx, gFixture.rawPages[i]));
  }
}

void tearDown()
{
  fz_context* ctx = gFixture.ctx;
  for (fz_display_list* l : gFixture.rawLists)
    fz_drop_display_list(ctx, l);
  for (fz_page* p : gFixture.rawPages)
    fz_drop_page(ctx, p);
  fz_drop_document(ctx, gFixture.rawDoc);
  fz_drop_context(ctx);
  for (DDPage p : gFixture.pages)
    DDPageRelease(p);
  DDPageRelease(gFixture.heavyPage);
  DDDocClose(gFixture.doc);
  DDDocClose(gFixture.heavyDoc);
  CoreLibFin();
  std::remove(gFixture.docPath.c_str());
  std::remove(gFixture.heavyPath.c_str());
}

// Every page drawn at the benchmark's scale over white by `draw(page, m, d,
// pixels)`.
template <class Draw> void drawEveryPage(benchmark::State& state, Draw draw)
{
  const float scale = state.range(0) / 100.0f;
  const _t_RipDeviceInfo d = deviceFor(scale);
  const _t_DURealMatrix m = {scale, 0, 0, scale, 0, 0};
  std::vector<uint8_t> pixels(static_cast<size_t>(d.width) * d.height * 4);
  for (auto _ : state) {
    for (DDPage page : gFixture.pages) {
      std::memset(pixels.data(), 0xFF, pixels.size());
      draw(page, m, d, pixels.data());
      benchmark::DoNotOptimize(pixels.data());
    }
  }
}

void BM_Engine(benchmark::State& state)
{
  drawEveryPage(
      state, [](DDPage page, const _t_DURealMatrix& m, const _t_RipDeviceInfo& d, uint8_t* pixels) {
        DDPageDrawContentsToMemoryExV3(page, &m, 0, nullptr, 0, &d, pixels, nullptr, nullptr);
      });
}

// The same pages through the interval renderer in one call each: the page
// view's path, its bands drawn side by side by the engine's helpers.
void BM_EngineInterval(benchmark::State& state)
{
  drawEveryPage(state, [](DDPage page, const _t_DURealMatrix& m, const _t_RipDeviceInfo& d,
                          uint8_t* pixels) {
    void* h = DDPageDrawBeginRGBA(page, &m, 0, nullptr, 0, &d, pixels, nullptr, nullptr, 0x10000);
    int16_t status = DD_DRAW_STATUS_MORE;
    while (status == DD_DRAW_STATUS_MORE)
      status = DDPageDrawIntervalRGBA(h, 1000);
    DUfree(DDPageDrawEndRGBA(h, status));
  });
}

// The raw transform for the same matrix: page space back to user space,
// then the caller's matrix, then rows from the top.
fz_matrix rawCtm(fz_context* ctx, fz_page* page, float scale, int height)
{
  fz_rect mediabox;
  fz_matrix pageCtm;
  pdf_page_transform(ctx, pdf_page_from_fz_page(ctx, page), &mediabox, &pageCtm);
  const fz_matrix user = {scale, 0, 0, scale, 0, 0};
  const fz_matrix flip = {1, 0, 0, -1, 0, static_cast<float>(height)};
  return fz_concat(fz_concat(fz_invert_matrix(pageCtm), user), flip);
}

// One page drawn by MuPDF into a wrapper around `pixels`; false on errors.
bool rawDraw(fz_context* ctx, int page, bool fromList, float scale, const _t_RipDeviceInfo& d,
             uint8_t* pixels)
{
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  bool ok = true;
  fz_var(pix);
  fz_var(dev);
  fz_try(ctx)
  {
    const fz_matrix ctm = rawCtm(ctx, gFixture.rawPages[page], scale, d.height);
    pix = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), d.width, d.height, nullptr, 1,
                                  d.width * 4, pixels);
    dev = fz_new_draw_device(ctx, fz_identity, pix);
    if (fromList)
      fz_run_display_list(ctx, gFixture.rawLists[page], dev, ctm, fz_infinite_rect, nullptr);
    else
      fz_run_page_contents(ctx, gFixture.rawPages[page], dev, ctm, nullptr);
    fz_close_device(ctx, dev);
  }
  fz_always(ctx)
  {
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
  }
  fz_catch(ctx)
  {
    ok = false;
  }
  return ok;
}

void rawRender(benchmark::State& state, bool fromList)
{
  const float scale = state.range(0) / 100.0f;
  const _t_RipDeviceInfo d = deviceFor(scale);
  std::vector<uint8_t> pixels(static_cast<size_t>(d.width) * d.height * 4);
  for (auto _ : state) {
    for (int i = 0; i < kPages; ++i) {
      std::memset(pixels.data(), 0xFF, pixels.size());
      if (!rawDraw(gFixture.ctx, i, fromList, scale, d, pixels.data()))
        state.SkipWithError("MuPDF failed");
      benchmark::DoNotOptimize(pixels.data());
    }
  }
}

void BM_MuPdfList(benchmark::State& state)
{
  rawRender(state, true);
}

void BM_MuPdfDirect(benchmark::State& state)
{
  rawRender(state, false);
}

// CPU time of this thread: steps measured without the time other processes
// took from it.
double threadCpuMs()
{
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double msSince(std::chrono::steady_clock::time_point t)
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Interval steps with a 50 ms budget on the heavy page, at the scale where
// drawing it at once takes about a second.
void BM_IntervalSteps(benchmark::State& state)
{
  float scale = 1;
  for (;;) {
    const _t_RipDeviceInfo d = deviceFor(scale);
    const _t_DURealMatrix m = {scale, 0, 0, scale, 0, 0};
    std::vector<uint8_t> pixels(static_cast<size_t>(d.width) * d.height * 4, 0xFF);
    const auto start = std::chrono::steady_clock::now();
    DDPageDrawContentsToMemoryExV3(gFixture.heavyPage, &m, 0, nullptr, 0, &d, pixels.data(),
                                   nullptr, nullptr);
    const double ms = msSince(start);
    if (ms >= 900 || scale >= 16)
      break;
    scale = std::min(16.0, scale * std::max(1.1, std::sqrt(1000 / std::max(ms, 1.0))));
  }
  const _t_RipDeviceInfo d = deviceFor(scale);
  const _t_DURealMatrix m = {scale, 0, 0, scale, 0, 0};
  std::vector<uint8_t> pixels(static_cast<size_t>(d.width) * d.height * 4);
  double maxStep = 0, maxStepCpu = 0, total = 0, whole = 0;
  int steps = 0, overBudget = 0;
  for (auto _ : state) {
    // The whole page in one call at the same scale: what the steps add up
    // to at best.
    std::memset(pixels.data(), 0xFF, pixels.size());
    const auto wholeStart = std::chrono::steady_clock::now();
    DDPageDrawContentsToMemoryExV3(gFixture.heavyPage, &m, 0, nullptr, 0, &d, pixels.data(),
                                   nullptr, nullptr);
    whole += msSince(wholeStart);
    std::memset(pixels.data(), 0xFF, pixels.size());
    void* h = DDPageDrawBeginRGBA(gFixture.heavyPage, &m, 0, nullptr, 0, &d, pixels.data(), nullptr,
                                  nullptr, 0x10000);
    int16_t status = DD_DRAW_STATUS_MORE;
    while (status == DD_DRAW_STATUS_MORE) {
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = threadCpuMs();
      status = DDPageDrawIntervalRGBA(h, 50);
      const double ms = msSince(start);
      maxStepCpu = std::max(maxStepCpu, threadCpuMs() - cpuStart);
      maxStep = std::max(maxStep, ms);
      overBudget += ms > 75 ? 1 : 0;
      total += ms;
      ++steps;
    }
    DUfree(DDPageDrawEndRGBA(h, status));
  }
  state.counters["scale_pct"] = scale * 100;
  state.counters["max_step_ms"] = maxStep;
  state.counters["max_step_cpu_ms"] = maxStepCpu;
  state.counters["steps"] = steps;
  state.counters["steps_over_75ms"] = overBudget;
  state.counters["total_ms"] = total / static_cast<double>(state.iterations());
  state.counters["whole_ms"] = whole / static_cast<double>(state.iterations());
  state.counters["interval_ratio"] = whole > 0 ? total / whole : 0;
}

BENCHMARK(BM_Engine)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineInterval)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuPdfList)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuPdfDirect)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntervalSteps)->Iterations(3)->Unit(benchmark::kMillisecond);

void printRatios(const TimesReporter& times)
{
  for (const char* scale : {"100", "200"}) {
    const double engine = times.time(std::string("BM_Engine/") + scale);
    const double list = times.time(std::string("BM_MuPdfList/") + scale);
    const double direct = times.time(std::string("BM_MuPdfDirect/") + scale);
    if (engine == 0 || list == 0 || direct == 0)
      continue;
    std::printf("ratio at %s %%: engine / MuPDF list %.3fx, engine / MuPDF direct %.3fx\n", scale,
                engine / list, engine / direct);
    if (const double interval = times.time(std::string("BM_EngineInterval/") + scale))
      std::printf("ratio at %s %%: interval renderer (bands side by side) / MuPDF list %.3fx\n",
                  scale, interval / list);
  }
}

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  setUp();
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatios(reporter);
  tearDown();
  benchmark::Shutdown();
  return 0;
}
