// The print job: 300 pages one per sheet to a PDF file through the whole
// job against the sheet writer placing the same pages (target 1.1x), and
// pages printed as images at 300 dpi through the job against the same
// banded renders handed to the sheet writer directly (target 1.15x), with
// the peak memory of the image job.
#include "BenchMemory.h"
#include "BenchPdf.h"
#include "BenchSheets.h"
#include "Print/CYPDFPrint.h"
#include "Print/MemoryPrinterSource.h"
#include "Print/PrintContext.h"
#include "Print/PrintInfo.h"
#include "Print/PrintJobSubmitter.h"

#include <folvane/dd.h>
#include <folvane/ddsheet.h>
#include <folvane/folvane.h>

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 300;
constexpr int kImagePages = 4;
constexpr int kImageDpi = 300;
constexpr int32_t kBandBytes = 5 * 1024 * 1024;

struct Fixture {
  std::string folder;
  std::string docPath;
  DDDoc doc = nullptr;
};
Fixture gFixture;

void runJob(const std::string& path, int pages, bool asImage)
{
  PrintInfo settings;
  settings.pageCount = pages;
  settings.zoomType = 0;
  settings.printAsImage = asImage;
  settings.imageDpi = kImageDpi;
  CYPDFPrint* job = GetPDFPrintInstance();
  job->SetReleaseContext(true);
  job->SetMultiFiles(false);
  job->Print(gFixture.doc, settings, fileContext(path, asImage ? kImageDpi : 72));
  FreePDFPrintInstance();
}

// The same bands the job renders, handed to the sheet writer directly.
void bandsDirectly(const std::string& path, int pages)
{
  const float s = kImageDpi / 72.0f;
  const int32_t width = static_cast<int32_t>(kPageWidth * s);
  const int32_t height = static_cast<int32_t>(kPageHeight * s);
  const int32_t rows = std::min(std::max(kBandBytes / (4 * width), 10), height);
  QImage band(width, rows, QImage::Format_RGBA8888_Premultiplied);
  _t_RipDeviceInfo dev{};
  dev.size = sizeof dev;
  dev.format = 104;
  dev.width = width;
  dev.height = rows;
  dev.rowBytes = static_cast<int32_t>(band.bytesPerLine());
  dev.antialiasText = dev.antialiasGraphics = dev.antialiasImages = 1;
  dev.bitsPerComponent = 8;
  dev.bitsPerPixel = 32;
  DDSheetWriter w = DDSheetWriterOpen(path.c_str());
  const float device[6] = {72.0f / kImageDpi, 0, 0, 72.0f / kImageDpi, 0, 0};
  const _t_DUFixedRect clip{0, static_cast<DUFixed>(kPageHeight * 65536),
                            static_cast<DUFixed>(kPageWidth * 65536), 0};
  for (int i = 0; i < pages; ++i) {
    DDPage page = DDDocAcquirePage(gFixture.doc, i);
    DDSheetWriterBeginSheet(w, kPageWidth, kPageHeight, device);
    for (float top = static_cast<float>(height); top > 0;) {
      const float bottom = top - static_cast<float>(rows);
      band.fill(Qt::white);
      const _t_DURealMatrix m{s, 0, 0, s, 0, -bottom};
      DDPageDrawContentsToMemoryExV3(page, &m, 0x100C000 | 0x4800, &clip, 1, &dev, band.bits(),
                                     nullptr, nullptr);
      const _t_DURealRect r{0, top, static_cast<float>(width), bottom};
      DDSheetWriterDrawImage(w, band.constBits(), width, rows,
                             static_cast<int32_t>(band.bytesPerLine()), &r);
      top = bottom;
    }
    DDSheetWriterEndSheet(w);
    DDPageRelease(page);
  }
  DDSheetWriterClose(w);
}

void openFixture()
{
  DUPathName p = DUPathFromPlatformPath(gFixture.docPath.c_str());
  gFixture.doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
}

// Each timed run starts from a freshly opened document, so neither side
// finds the pages or display lists the other one loaded.
void reopenFixture(benchmark::State& state)
{
  state.PauseTiming();
  DDDocClose(gFixture.doc);
  openFixture();
  state.ResumeTiming();
}

void BM_JobVector(benchmark::State& state)
{
  for (auto _ : state) {
    reopenFixture(state);
    runJob(gFixture.folder + "/job.pdf", kPages, false);
  }
}

void BM_SheetWriterDirect(benchmark::State& state)
{
  for (auto _ : state) {
    reopenFixture(state);
    placePagesDirectly(gFixture.doc, gFixture.folder + "/direct.pdf", kPages);
  }
}

void BM_JobImage(benchmark::State& state)
{
  long growth = 0;
  for (auto _ : state) {
    resetPeak();
    const long before = peakKb();
    runJob(gFixture.folder + "/job-image.pdf", kImagePages, true);
    growth = peakKb() - before;
  }
  state.counters["peak_growth_kb"] = static_cast<double>(growth);
}

void BM_RawBands(benchmark::State& state)
{
  long growth = 0;
  for (auto _ : state) {
    resetPeak();
    const long before = peakKb();
    bandsDirectly(gFixture.folder + "/raw-image.pdf", kImagePages);
    growth = peakKb() - before;
  }
  state.counters["peak_growth_kb"] = static_cast<double>(growth);
}

BENCHMARK(BM_JobVector)->Iterations(3)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetWriterDirect)->Iterations(3)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobImage)->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBands)->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    // Keyed by the function name; with repetitions the median is kept, as
    // one disturbed run on a busy machine would otherwise decide the ratio.
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && (run.run_type != Run::RT_Iteration || run.repetitions > 1))
        continue;
      times_[name] = run.GetAdjustedRealTime();
      for (const auto& [counterName, counter] : run.counters)
        counters_[name + "." + counterName] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios()
  {
    auto ratio = [&](const char* a, const char* b) {
      return times_.count(a) && times_.count(b) && times_[b] > 0 ? times_[a] / times_[b] : 0.0;
    };
    std::printf("job / sheet writer, %d pages: %.3fx (target 1.1x)\n", kPages,
                ratio("BM_JobVector", "BM_SheetWriterDirect"));
    std::printf("image job / raw bands at %d dpi: %.3fx (target 1.15x)\n", kImageDpi,
                ratio("BM_JobImage", "BM_RawBands"));
    std::printf("peak memory growth: image job %.0f kB, raw bands %.0f kB (one band %d kB)\n",
                counters_["BM_JobImage.peak_growth_kb"], counters_["BM_RawBands.peak_growth_kb"],
                kBandBytes / 1024);
  }

private:
  std::map<std::string, double> times_;
  std::map<std::string, double> counters_;
};

void setUp()
{
  gFixture.folder = startEngineWithPages(kPages, gFixture.docPath);
  openFixture();
  // One untimed pass of each side first: whichever ran first would otherwise
  // pay alone for growing the heap and loading fonts and glyph caches.
  runJob(gFixture.folder + "/job.pdf", kPages, false);
  placePagesDirectly(gFixture.doc, gFixture.folder + "/direct.pdf", kPages);
  runJob(gFixture.folder + "/job-image.pdf", kImagePages, true);
  bandsDirectly(gFixture.folder + "/raw-image.pdf", kImagePages);
}

void tearDown()
{
  DDDocClose(gFixture.doc);
  CoreLibFin();
  for (const char* name :
       {"/pages.pdf", "/job.pdf", "/direct.pdf", "/job-image.pdf", "/raw-image.pdf"})
    std::remove((gFixture.folder + name).c_str());
}

} // namespace

int main(int argc, char** argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  setUp();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  tearDown();
  benchmark::Shutdown();
  return 0;
}
