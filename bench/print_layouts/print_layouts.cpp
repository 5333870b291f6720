// Several pages per sheet and booklets: 300 pages 2-up, 16-up and as a
// booklet to a PDF file through the whole job against the same pages one per
// sheet (targets: 1.2x time, 1.1x size), with the sheet writer placing the
// pages directly as the raw reference; and 16 poster tiles of one image page
// against that page on one sheet (target: 1.2x size, the page stored once).
#include "BenchPdf.h"
#include "BenchSheets.h"
#include "Print/CYPDFPrint.h"
#include "Print/MemoryPrinterSource.h"
#include "Print/PrintContext.h"
#include "Print/PrintInfo.h"
#include "Print/PrintJobSubmitter.h"

#include <folvane/dd.h>
#include <folvane/folvane.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kPages = 300;
// Letter at four times its size takes 4 x 4 tiles of the default paper.
constexpr int32_t kPosterScale = 400;

struct Fixture {
  std::string folder;
  std::string docPath, imagePath;
  DDDoc doc = nullptr, image = nullptr;
};
Fixture gFixture;

enum Layout { kOnePerSheet, kTwoUp, kSixteenUp, kBooklet, kPoster };
const char* const kLayoutNames[] = {"one per sheet", "2-up", "16-up", "booklet", "poster"};

std::string outputOf(Layout layout, bool image)
{
  return gFixture.folder + "/" + std::to_string(layout) + (image ? "-image" : "") + ".pdf";
}

void runJob(Layout layout, DDDoc doc, const std::string& path)
{
  PrintInfo settings;
  settings.pageCount = DDDocGetNumPages(doc);
  settings.zoomType = 0;
  switch (layout) {
  case kOnePerSheet:
    break;
  case kTwoUp:
  case kSixteenUp:
    settings.zoomType = 5;
    settings.pageSizeType = PrintInfo::kSheetPanel;
    settings.sheetStyle = layout == kTwoUp ? 0 : 4;
    break;
  case kBooklet:
    settings.zoomType = 7;
    settings.pageSizeType = PrintInfo::kBookletPanel;
    break;
  case kPoster:
    settings.zoomType = 4;
    settings.pageSizeType = PrintInfo::kPosterPanel;
    settings.tileScale = kPosterScale;
    break;
  }
  CYPDFPrint* job = GetPDFPrintInstance();
  job->SetReleaseContext(true);
  job->SetMultiFiles(false);
  job->Print(doc, settings, fileContext(path));
  FreePDFPrintInstance();
}

double fileSize(const std::string& path)
{
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : -1;
}

int32_t sheetsIn(const std::string& path)
{
  DDDoc doc = openPdf(path);
  if (!doc)
    return -1;
  const int32_t n = DDDocGetNumPages(doc);
  DDDocClose(doc);
  return n;
}

// Each timed run starts from a freshly opened document, so no layout finds
// the pages or display lists another one loaded.
void reopen(benchmark::State& state)
{
  state.PauseTiming();
  DDDocClose(gFixture.doc);
  gFixture.doc = openPdf(gFixture.docPath);
  state.ResumeTiming();
}

void BM_Job(benchmark::State& state)
{
  const auto layout = static_cast<Layout>(state.range(0));
  const std::string path = outputOf(layout, false);
  for (auto _ : state) {
    reopen(state);
    runJob(layout, gFixture.doc, path);
  }
  state.SetLabel(kLayoutNames[layout]);
  state.counters["bytes"] = fileSize(path);
  state.counters["sheets"] = sheetsIn(path);
}

void BM_SheetWriterDirect(benchmark::State& state)
{
  const std::string path = gFixture.folder + "/direct.pdf";
  for (auto _ : state) {
    reopen(state);
    placePagesDirectly(gFixture.doc, path, kPages);
  }
  state.counters["bytes"] = fileSize(path);
}

// File sizes only: the poster against the same image page on one sheet.
void BM_PosterSize(benchmark::State& state)
{
  const auto layout = static_cast<Layout>(state.range(0));
  const std::string path = outputOf(layout, true);
  for (auto _ : state)
    runJob(layout, gFixture.image, path);
  state.SetLabel(kLayoutNames[layout]);
  state.counters["bytes"] = fileSize(path);
  state.counters["sheets"] = sheetsIn(path);
}

BENCHMARK(BM_Job)
    ->DenseRange(kOnePerSheet, kBooklet)
    ->Iterations(3)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetWriterDirect)->Iterations(3)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosterSize)
    ->Arg(kOnePerSheet)
    ->Arg(kPoster)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

class LayoutReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    // With repetitions the median is kept: one disturbed run on a busy
    // machine would otherwise decide the ratio.
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && (run.run_type != Run::RT_Iteration || run.repetitions > 1))
        continue;
      const std::string name = run.run_name.function_name + "/" + run.run_name.args;
      times_[name] = run.GetAdjustedRealTime();
      for (const auto& [counterName, counter] : run.counters)
        counters_[name + "." + counterName] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios()
  {
    const std::string base = "BM_Job/" + std::to_string(kOnePerSheet);
    std::printf("one per sheet: %.1f ms, %.0f bytes; sheet writer placing the pages directly "
                "(raw): %.1f ms, %.0f bytes\n",
                times_[base], counters_[base + ".bytes"], times_["BM_SheetWriterDirect/"],
                counters_["BM_SheetWriterDirect/.bytes"]);
    for (Layout layout : {kTwoUp, kSixteenUp, kBooklet}) {
      const std::string name = "BM_Job/" + std::to_string(layout);
      const double t = times_[base] > 0 ? times_[name] / times_[base] : 0;
      const double s = counters_[base + ".bytes"] > 0
                           ? counters_[name + ".bytes"] / counters_[base + ".bytes"]
                           : 0;
      std::printf("%-8s %d pages on %.0f sheets: %.3fx time (target 1.2x: %s), %.3fx size "
                  "(target 1.1x: %s)\n",
                  kLayoutNames[layout], kPages, counters_[name + ".sheets"], t,
                  t <= 1.2 ? "met" : "missed", s, s <= 1.1 ? "met" : "missed");
    }
    const std::string one = "BM_PosterSize/" + std::to_string(kOnePerSheet);
    const std::string poster = "BM_PosterSize/" + std::to_string(kPoster);
    const double s = counters_[one + ".bytes"] > 0
                         ? counters_[poster + ".bytes"] / counters_[one + ".bytes"]
                         : 0;
    std::printf("poster of %.0f tiles: %.0f bytes against %.0f on one sheet, %.3fx (target "
                "1.2x: %s)\n",
                counters_[poster + ".sheets"], counters_[poster + ".bytes"],
                counters_[one + ".bytes"], s, s <= 1.2 ? "met" : "missed");
  }

private:
  std::map<std::string, double> times_;
  std::map<std::string, double> counters_;
};

void setUp()
{
  gFixture.folder = startEngineWithPages(kPages, gFixture.docPath);
  // A page that is one image over its whole area.
  gFixture.imagePath = gFixture.folder + "/image.pdf";
  std::ofstream(gFixture.imagePath, std::ios::binary)
      << buildPdf({"q 612 0 0 792 0 0 cm /Im1 Do Q\n"});
  gFixture.doc = openPdf(gFixture.docPath);
  gFixture.image = openPdf(gFixture.imagePath);
  // One untimed pass of each side first: whichever ran first would otherwise
  // pay alone for growing the heap and loading fonts and glyph caches.
  runJob(kOnePerSheet, gFixture.doc, outputOf(kOnePerSheet, false));
  placePagesDirectly(gFixture.doc, gFixture.folder + "/direct.pdf", kPages);
}

void tearDown()
{
  DDDocClose(gFixture.doc);
  DDDocClose(gFixture.image);
  CoreLibFin();
  std::remove(gFixture.docPath.c_str());
  std::remove(gFixture.imagePath.c_str());
  std::remove((gFixture.folder + "/direct.pdf").c_str());
  for (Layout layout : {kOnePerSheet, kTwoUp, kSixteenUp, kBooklet, kPoster})
    for (bool image : {false, true})
      std::remove(outputOf(layout, image).c_str());
}

} // namespace

int main(int argc, char** argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  setUp();
  LayoutReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  tearDown();
  benchmark::Shutdown();
  return 0;
}
