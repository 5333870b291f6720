// The Fonts page's gathering of a large document's fonts, against the
// engine's font list alone in the same run. The gathering adds the reading
// of each record, dropping duplicates, sorting and handing every row to the
// main thread.
#include "BenchPdf.h"
#include "DocInfo/YDocFontTreeItem.h"
#include "DocInfo/YDocFontsGathering.h"
#include "TimesReporter.h"

#include <folvane/folvane.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 500;
constexpr int kFonts = 300;

std::string gFolder;
std::string gPath;
DDDoc gDoc = nullptr;

// Objects: 1 catalog, 2 pages, 3 font file, 4 descriptor, then the fonts
// (every sixth one a standard font that is not embedded), then the pages,
// each using three fonts.
std::string buildDocument()
{
  std::vector<std::string> bodies(4);
  const int firstFont = 5;
  const int firstPage = firstFont + kFonts;
  std::string kids;
  for (int i = 0; i < kPages; ++i)
    kids += std::to_string(firstPage + i) + " 0 R ";
  bodies[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  bodies[2] = "<< /Length 4 >>\nstream\nabcd\nendstream";
  bodies[3] = "<< /Type /FontDescriptor /FontName /X /Flags 32 /FontFile2 3 0 R >>";
  for (int f = 0; f < kFonts; ++f) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "%06d", f);
    for (char& c : tag)
      if (c)
        c = static_cast<char>('A' + (c - '0'));
    bodies.push_back(f % 6 == 0 ? "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                                  "/WinAnsiEncoding >>"
                                : "<< /Type /Font /Subtype /TrueType /BaseFont /" +
                                      std::string(tag) + "+Face" + std::to_string(f) +
                                      " /FontDescriptor 4 0 R /Encoding /WinAnsiEncoding >>");
  }
  for (int p = 0; p < kPages; ++p) {
    std::string fonts;
    for (int k = 0; k < 3; ++k)
      fonts += "/F" + std::to_string(k) + " " +
               std::to_string(firstFont + (p * 3 + k * 101) % kFonts) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
                     "<< " +
                     fonts + ">> >> >>");
  }
  return writeObjects(bodies);
}

void setUp()
{
  std::string tmpl = "/tmp/tessarin-bench-fonts-XXXXXX";
  gFolder = mkdtemp(tmpl.data());
  if (CoreLibInitMac("", nullptr, (gFolder + "/engine").c_str()) > 0) {
    std::fprintf(stderr, "engine init failed\n");
    std::exit(1);
  }
  gPath = gFolder + "/fonts.pdf";
  std::ofstream(gPath, std::ios::binary) << buildDocument();
  DUPathName p = DUPathFromPlatformPath(gPath.c_str());
  gDoc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
}

void tearDown()
{
  YDocFontsGathering::waitForAll();
  DDDocClose(gDoc);
  CoreLibFin();
  std::remove(gPath.c_str());
  rmdir((gFolder + "/engine").c_str());
  rmdir(gFolder.c_str());
}

void BM_EngineFontReference(benchmark::State& state)
{
  int32_t count = 0;
  for (auto _ : state) {
    _t_DDFontRef* refs = DDDocGetFontReference(gDoc, &count, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(refs);
    DUfree(refs);
  }
  state.counters["fonts"] = count;
}
BENCHMARK(BM_EngineFontReference)->Unit(benchmark::kMillisecond);

// The gathering's own work on the calling thread.
void BM_CollectFonts(benchmark::State& state)
{
  const std::atomic<bool> stop{false};
  size_t rows = 0;
  for (auto _ : state)
    rows = YDocCollectFonts(gDoc, stop)->size();
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CollectFonts)->Unit(benchmark::kMillisecond);

// From the start of the thread to the last row taken on the main thread.
void BM_GatheringToLastRow(benchmark::State& state)
{
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    bool done = false;
    YDocFontsGathering::start(
        gDoc, [&rows](const YDocFontTreeItem&, int32_t) { ++rows; },
        [&done](bool) { done = true; });
    while (!done)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    YDocFontsGathering::waitForDocument(gDoc);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_GatheringToLastRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  setUp();
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double raw = reporter.time("BM_EngineFontReference");
  const double collect = reporter.time("BM_CollectFonts");
  const double gathered = reporter.time("BM_GatheringToLastRow");
  if (raw > 0 && collect > 0)
    std::printf("%d pages, %d fonts: font list %.2f ms, gathering's work %.2f ms, ratio %.2f\n",
                kPages, kFonts, raw, collect, collect / raw);
  if (raw > 0 && gathered > 0)
    std::printf("with the thread and the hand-off of every row: %.2f ms, ratio %.2f\n", gathered,
                gathered / raw);
  tearDown();
  benchmark::Shutdown();
  return 0;
}
