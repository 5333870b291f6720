// The Fonts page's gathering of a large document's fonts, against the
// engine's font list alone in the same run. The gathering adds the reading
// of each record, dropping duplicates, sorting and handing every row to the
// main thread; the hand-off is measured on its own as a raw thread with
// its engine context posting as many rows to the main thread. Targets: the gathering's own work at
// most 1.1x the font list; start to last row at most 1.1x the font list
// plus the raw hand-off.
#include "BenchClock.h"
#include "BenchPdf.h"
#include "DocInfo/YDocFontTreeItem.h"
#include "DocInfo/YDocFontsGathering.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 500;
constexpr int kFonts = 300;
// Calls per timed sample, so that a sample lasts milliseconds.
constexpr int kBatch = 5;
constexpr int kSamples = 21;

std::string gFolder;
std::string gPath;
DDDoc gDoc = nullptr;

std::string subsetTag(int f)
{
  std::string tag(6, 'A');
  for (int i = 5; i >= 0; --i, f /= 26)
    tag[size_t(i)] = char('A' + f % 26);
  return tag;
}

// Fonts as documents mix them: subset TrueType, subset Type 1 (CFF),
// composite fonts over a subset CID font, and every sixth a standard font
// drawn by a substitute. Objects: 1 catalog, 2 pages, 3 font file, 4 CFF
// file, 5 TrueType descriptor, 6 CFF descriptor, 7 CID font descriptor,
// 8 the footer form, then the fonts (a composite font takes its CID font
// as the next object), then the pages, each using three fonts of its own
// resources and the footer's font.
std::string buildDocument()
{
  std::vector<std::string> bodies(8);
  bodies[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  bodies[2] = "<< /Length 4 >>\nstream\nabcd\nendstream";
  bodies[3] = "<< /Subtype /Type1C /Length 4 >>\nstream\nabcd\nendstream";
  bodies[4] = "<< /Type /FontDescriptor /FontName /X /Flags 32 /FontFile2 3 0 R >>";
  bodies[5] = "<< /Type /FontDescriptor /FontName /Y /Flags 32 /FontFile3 4 0 R >>";
  bodies[6] = "<< /Type /FontDescriptor /FontName /Z /Flags 4 /FontFile2 3 0 R >>";
  std::vector<int> fontObjects;
  for (int f = 0; f < kFonts; ++f) {
    const int number = int(bodies.size()) + 1;
    fontObjects.push_back(number);
    const std::string name = subsetTag(f) + "+Face" + std::to_string(f);
    switch (f % 6) {
    case 0:
      bodies.push_back(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") +
                       (f % 12 ? "Times-Roman" : "Helvetica") + " /Encoding /WinAnsiEncoding >>");
      break;
    case 1:
    case 3:
      bodies.push_back("<< /Type /Font /Subtype /TrueType /BaseFont /" + name +
                       " /FontDescriptor 5 0 R /Encoding /WinAnsiEncoding >>");
      break;
    case 2:
    case 4:
      bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /" + name +
                       " /FontDescriptor 6 0 R /Encoding /MacRomanEncoding >>");
      break;
    default:
      bodies.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                       " /Encoding /Identity-H /DescendantFonts [" + std::to_string(number + 1) +
                       " 0 R] >>");
      bodies.push_back("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                       " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 "
                       ">> /FontDescriptor 7 0 R >>");
      break;
    }
  }
  const std::string footer = "BT /G 8 Tf 40 20 Td (Page footer) Tj ET";
  bodies[7] = "<< /Type /XObject /Subtype /Form /BBox [0 0 612 40] /Resources << /Font << /G " +
              std::to_string(fontObjects[1]) + " 0 R >> >> /Length " +
              std::to_string(footer.size()) + " >>\nstream\n" + footer + "\nendstream";
  const int firstPage = int(bodies.size()) + 1;
  std::string kids;
  for (int i = 0; i < kPages; ++i)
    kids += std::to_string(firstPage + i) + " 0 R ";
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  for (int p = 0; p < kPages; ++p) {
    std::string fonts;
    for (int k = 0; k < 3; ++k)
      fonts += "/F" + std::to_string(k) + " " +
               std::to_string(fontObjects[size_t((p * 3 + k * 101) % kFonts)]) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
                     "<< " +
                     fonts + ">> /XObject << /Footer 8 0 R >> >> >>");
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

int32_t gFontRefs = 0;
size_t gRows = 0;

double fontList()
{
  const auto start = Clock::now();
  for (int i = 0; i < kBatch; ++i) {
    _t_DDFontRef* refs =
        DDDocGetFontReference(gDoc, &gFontRefs, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(refs);
    DUfree(refs);
  }
  return msSince(start) / kBatch;
}

double collect()
{
  const std::atomic<bool> stop{false};
  const auto start = Clock::now();
  for (int i = 0; i < kBatch; ++i)
    gRows = YDocCollectFonts(gDoc, stop)->size();
  return msSince(start) / kBatch;
}

// From the start of the thread to the last row taken on the main thread.
double gatherToLastRow()
{
  size_t rows = 0;
  bool done = false;
  const auto start = Clock::now();
  YDocFontsGathering::start(
      gDoc, [&rows](const YDocFontTreeItem&, int32_t) { ++rows; }, [&done](bool) { done = true; });
  while (!done)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double ms = msSince(start);
  YDocFontsGathering::waitForDocument(gDoc);
  benchmark::DoNotOptimize(rows);
  return ms;
}

// The hand-off alone: a raw thread with its own engine context, as the
// engine asks of a worker, posting as many rows, one queued call each, to
// the main thread.
double rawHandOff()
{
  const YDocFontTreeItem row{QStringLiteral("Face"),
                             QStringLiteral("TrueType"),
                             QString(),
                             QString(),
                             QStringLiteral("WinAnsiEncoding"),
                             YDocFontTreeItem::kEmbeddedSubset};
  const size_t count = gRows;
  size_t taken = 0;
  const auto start = Clock::now();
  std::thread poster([&] {
    DUExceptionMgrCreate(nullptr);
    for (size_t k = 0; k < count; ++k)
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [&taken, item = row, percent = int32_t((k * 100 + 100) / count)] {
            benchmark::DoNotOptimize(item);
            benchmark::DoNotOptimize(percent);
            ++taken;
          },
          Qt::QueuedConnection);
    DUExceptionMgrRelease(nullptr);
  });
  while (taken < count)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double ms = msSince(start);
  poster.join();
  return ms;
}

void BM_GatheringAgainstFontList(benchmark::State& state)
{
  fontList();
  collect();
  gatherToLastRow();
  rawHandOff();
  std::vector<double> raw, own, gathered, handOff;
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) {
      raw.push_back(fontList());
      own.push_back(collect());
      gathered.push_back(gatherToLastRow());
      handOff.push_back(rawHandOff());
    }
  }
  const double r = median(raw), c = median(own), g = median(gathered), h = median(handOff);
  state.counters["font_list_ms"] = r;
  state.counters["gathering_work_ms"] = c;
  state.counters["to_last_row_ms"] = g;
  state.counters["raw_hand_off_ms"] = h;
  state.counters["work_ratio"] = r > 0 ? c / r : 0;
  std::printf(
      "%d pages, %d font references, %zu rows: font list %.2f ms, gathering's work %.2f ms, "
      "ratio %.2fx (target <= 1.1x: %s)\n",
      kPages, gFontRefs, gRows, r, c, r > 0 ? c / r : 0, c <= 1.1 * r ? "met" : "missed");
  std::printf("start to last row %.2f ms; raw hand-off of as many rows %.2f ms; target <= 1.1 x "
              "%.2f + %.2f = %.2f ms: %s\n",
              g, h, r, h, 1.1 * r + h, g <= 1.1 * r + h ? "met" : "missed");
}
BENCHMARK(BM_GatheringAgainstFontList)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  setUp();
  benchmark::RunSpecifiedBenchmarks();
  tearDown();
  benchmark::Shutdown();
  return 0;
}
