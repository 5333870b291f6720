// The print preview: its cached picture (what Invalidate draws) of a one to
// one sheet, a 16-up sheet and a 50-cell sheet against raw MuPDF drawing
// the same pages at the same sizes over white into bitmaps of their own,
// alternating with ours in the same run (target: 1.2x); and a repaint
// without Invalidate, which renders no page (target: under 5 ms).
#include "BenchClock.h"
#include "BenchPdf.h"
#include "BenchRawPage.h"
#include "BenchSheets.h"
#include "Common/PageImage.h"
#include "Print/CYPreviewWnd.h"
#include "Print/PaperLayout.h"
#include "Print/PreviewHost.h"
#include "Print/PreviewView.h"
#include "Print/PrintDCInfo.h"
#include "Print/PrintDataUtil.h"
#include "Print/PrintInfo.h"

#include <folvane/dd.h>
#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 60;
constexpr int kRuns = 15;
// The values 0 to 2 index the fixture's arrays, the medians and the sheet names, and DenseRange
// passes them as the benchmark argument, so they must stay consecutive and in the order of
// kSheetNames.
enum Sheet { kOneToOne, kSixteenUp, kFiftyCells };
const char* const kSheetNames[] = {"one to one", "16-up", "50 cells"};

// Swallows the view's callbacks, so no button or window work follows from drawing.
struct NoHost final : PreviewHost {
  void OnButtonStateChange(int32_t, bool) override {}
  void InvalidatePreviewWnd() override {}
  void ShowTilePage(TilePageViewController*, const tagRECT*) override {}
};

// Each view is handed the address of its info and of the shared host; keeping them in one global
// keeps those addresses valid while the views live.
struct Fixture {
  std::string folder, docPath;
  DDDoc doc = nullptr;
  NoHost host;
  PrintInfo info[3];
  std::unique_ptr<PreviewView> views[3];
  // What each cached picture rendered: page and size in pixels.
  std::vector<std::pair<int32_t, QSize>> rendered[3];
};
Fixture gFixture;

// A4 in points at 72 to the inch: 210 / 25.4 * 72 gives 595 and 297 / 25.4 * 72 gives 842. The 18
// point offset on both sides leaves 595 - 36 = 559 by 842 - 36 = 806 to print on.
PrintDCInfo_s a4()
{
  PrintDCInfo_s dc{};
  dc.pPPI = 72;
  dc.mmWidth = 210;
  dc.mmHeight = 297;
  dc.ptDevWidth = 595;
  dc.ptDevHeight = 842;
  dc.ptOffX = dc.ptOffY = 18;
  dc.ptWidth = 559;
  dc.ptHeight = 806;
  return dc;
}

// Raw MuPDF: each page the picture shows drawn at its size in pixels,
// annotations included as printing draws them.
double rawRenderMs(fz_context* ctx, fz_document* doc, Sheet sheet)
{
  std::vector<uint8_t> pixels;
  const auto start = Clock::now();
  for (const auto& [page, size] : gFixture.rendered[sheet]) {
    // One scale serves both axes, taken from the width: a page shown at half kPageWidth gets 0.5.
    const float k = float(size.width()) / kPageWidth;
    rawPageMs(ctx, doc, page, k, k, size.width(), size.height(), pixels, true);
  }
  return msSince(start);
}

double cachedPictureMs(PreviewView& view)
{
  const auto start = Clock::now();
  view.Invalidate();
  // Reading the picture before the clock stops keeps any work done on access inside the measured
  // time; constBits makes no copy of the pixels.
  benchmark::DoNotOptimize(view.cachedImage().constBits());
  return msSince(start);
}

struct Medians {
  double preview = 0, raw = 0;
};
Medians gMedians[3];

void BM_CachedPicture(benchmark::State& state)
{
  const Sheet sheet = Sheet(state.range(0));
  PreviewView& view = *gFixture.views[sheet];
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  fz_document* doc = fz_open_document(ctx, gFixture.docPath.c_str());
  // Untimed, so this new context has its fonts and glyphs loaded before the first sample, as the
  // view had in setUp.
  rawRenderMs(ctx, doc, sheet);
  std::vector<double> ours, raw;
  // The benchmark is registered with one iteration, so the inner loop supplies the samples: 15 for
  // each side.
  for (auto _ : state)
    for (int i = 0; i < kRuns; ++i) {
      ours.push_back(cachedPictureMs(view));
      raw.push_back(rawRenderMs(ctx, doc, sheet));
    }
  // The document goes first because dropping it still needs the context.
  fz_drop_document(ctx, doc);
  fz_drop_context(ctx);
  gMedians[sheet] = {median(ours), median(raw)};
  state.counters["pages"] = view.wnd()->drawn().pagesRendered;
  state.counters["tessarin_ms"] = gMedians[sheet].preview;
  state.counters["raw_mupdf_ms"] = gMedians[sheet].raw;
}

void BM_Repaint(benchmark::State& state)
{
  PreviewView& view = *gFixture.views[kSixteenUp];
  QImage screen(view.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&screen);
    painter.drawImage(0, 0, view.cachedImage());
    // The rectangle covers the whole view as left, top, right, bottom with y pointing up, so top
    // is the height and bottom is 0.
    view.wnd()->OnPaint(painter, {0, float(view.height()), float(view.width()), 0}, nullptr, false);
  }
  state.counters["pages"] = view.wnd()->drawn().pagesRendered;
}

BENCHMARK(BM_CachedPicture)
    ->DenseRange(kOneToOne, kFiftyCells)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Repetitions make the library report a median aggregate, which PreviewReporter picks up.
BENCHMARK(BM_Repaint)->Repetitions(5)->Unit(benchmark::kMillisecond);

class PreviewReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    // The median of the repetitions decides, not one disturbed run.
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        times_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Call after the benchmarks have filled gMedians and times_, and before tearDown, since it still
  // reads a view.
  void printRatios()
  {
    for (Sheet sheet : {kOneToOne, kSixteenUp, kFiftyCells}) {
      const double preview = gMedians[sheet].preview, raw = gMedians[sheet].raw;
      const double ratio = raw > 0 ? preview / raw : 0;
      std::printf("%-10s %zu pages: cached picture %.2f ms, raw MuPDF renders %.2f ms, %.3fx "
                  "(target 1.2x: %s)\n",
                  kSheetNames[sheet], gFixture.rendered[sheet].size(), preview, raw, ratio,
                  ratio <= 1.2 ? "met" : "missed");
    }
    // BM_Repaint takes no arguments, so its key ends in the bare slash. The value is in
    // milliseconds, the unit it was registered with.
    const double repaint = times_["BM_Repaint/"];
    std::printf("repaint without Invalidate: %.3f ms, %d pages rendered (target under 5 ms: %s)\n",
                repaint, gFixture.views[kSixteenUp]->wnd()->drawn().pagesRendered,
                repaint < 5 ? "met" : "missed");
  }

private:
  std::map<std::string, double> times_;
};

void setUp()
{
  gFixture.folder = startEngineWithPages(kPages, gFixture.docPath);
  gFixture.doc = openPdf(gFixture.docPath);
  const PrintDCInfo_s dc = a4();
  for (Sheet sheet : {kOneToOne, kSixteenUp, kFiftyCells}) {
    PrintInfo& info = gFixture.info[sheet];
    info.pageCount = kPages;
    // Page numbers count from 0 and the range includes its end, so this is 0 to 59.
    info.ranges = {{0, kPages - 1}};
    if (sheet != kOneToOne) {
      info.zoomType = 5;
      info.pageSizeType = PrintInfo::kSheetPanel;
      info.sheetStyle = sheet == kSixteenUp ? 4 : 5;
      info.sheetRows = 5;
      info.sheetCols = 10;
    }
    PrintDataUtil::UpdatePaperLayout(info);
    auto view = std::make_unique<PreviewView>();
    view->resize(600, 800);
    view->Set(gFixture.doc, &info, &gFixture.host);
    view->UpdatePrintInfo(&dc);
    // One untimed pass: fonts, glyph caches and display lists are ready for
    // both sides.
    view->Invalidate();
    // The count already stored doubles as the index into renderedPages, pairing each rectangle
    // with its page; this relies on the list starting empty. Adding 0.5 before the cast rounds to
    // whole pixels: 148.6 becomes 149.
    for (const tagRECT& r : view->wnd()->drawn().rendered)
      gFixture.rendered[sheet].push_back(
          {view->wnd()->drawn().renderedPages[gFixture.rendered[sheet].size()],
           QSize(int(r.right - r.left + 0.5f), int(r.top - r.bottom + 0.5f))});
    gFixture.views[sheet] = std::move(view);
  }
}

void tearDown()
{
  // The views were given the document, so they go before it is closed, and the engine shuts down
  // last.
  for (auto& view : gFixture.views)
    view.reset();
  DDDocClose(gFixture.doc);
  CoreLibFin();
  std::remove(gFixture.docPath.c_str());
}

} // namespace

int main(int argc, char** argv)
{
  // Must precede QApplication, which picks its platform on construction; the final 0 keeps a value
  // already set by the user.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  setUp();
  PreviewReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  tearDown();
  benchmark::Shutdown();
  return 0;
}
