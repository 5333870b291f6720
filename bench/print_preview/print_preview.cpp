// The print preview: its cached picture (what Invalidate draws) of a one to
// one sheet, a 16-up sheet and a 50-cell sheet against the engine rendering
// the same pages at the same sizes into bitmaps of their own, the raw
// reference (target: 1.2x); and a repaint without Invalidate, which renders
// no page (target: under 5 ms).
#include "BenchPdf.h"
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
enum Sheet { kOneToOne, kSixteenUp, kFiftyCells };
const char* const kSheetNames[] = {"one to one", "16-up", "50 cells"};

struct NoHost final : PreviewHost {
  void OnButtonStateChange(int32_t, bool) override {}
  void InvalidatePreviewWnd() override {}
  void ShowTilePage(TilePageViewController*, const tagRECT*) override {}
};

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

void BM_CachedPicture(benchmark::State& state)
{
  PreviewView& view = *gFixture.views[state.range(0)];
  for (auto _ : state)
    view.Invalidate();
  state.counters["pages"] = view.wnd()->drawn().pagesRendered;
}

void BM_RawRender(benchmark::State& state)
{
  const auto& pages = gFixture.rendered[state.range(0)];
  const int32_t flags = PrintDataUtil::GetPrintContentType(0);
  for (auto _ : state)
    for (const auto& [page, size] : pages) {
      QImage bitmap(size, QImage::Format_RGBA8888_Premultiplied);
      bitmap.fill(Qt::white);
      DDPage p = DDDocAcquirePage(gFixture.doc, page);
      _t_DUFixedRect box{};
      DDPageGetCropBox(p, &box);
      const float k = float(size.width()) / (float(box.right - box.left) / 65536.0f);
      const _t_DURealMatrix m{k, 0, 0, k, 0, 0};
      const _t_RipDeviceInfo dev = YSPreviewDeviceInfo(size.width(), size.height());
      DDPageDrawContentsToMemoryExV3(p, &m, flags, &box, 1, &dev, bitmap.bits(), nullptr, nullptr);
      DDPageRelease(p);
      benchmark::DoNotOptimize(bitmap.bits());
    }
  state.counters["pages"] = double(pages.size());
}

void BM_Repaint(benchmark::State& state)
{
  PreviewView& view = *gFixture.views[kSixteenUp];
  QImage screen(view.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&screen);
    painter.drawImage(0, 0, view.cachedImage());
    view.wnd()->OnPaint(painter, {0, float(view.height()), float(view.width()), 0}, nullptr, false);
  }
  state.counters["pages"] = view.wnd()->drawn().pagesRendered;
}

BENCHMARK(BM_CachedPicture)
    ->DenseRange(kOneToOne, kFiftyCells)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRender)
    ->DenseRange(kOneToOne, kFiftyCells)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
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
  void printRatios()
  {
    for (Sheet sheet : {kOneToOne, kSixteenUp, kFiftyCells}) {
      const std::string arg = std::to_string(sheet);
      const double preview = times_["BM_CachedPicture/" + arg], raw = times_["BM_RawRender/" + arg];
      const double ratio = raw > 0 ? preview / raw : 0;
      std::printf("%-10s %zu pages: cached picture %.2f ms, raw renders %.2f ms, %.3fx (target "
                  "1.2x: %s)\n",
                  kSheetNames[sheet], gFixture.rendered[sheet].size(), preview, raw, ratio,
                  ratio <= 1.2 ? "met" : "missed");
    }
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
    for (const tagRECT& r : view->wnd()->drawn().rendered)
      gFixture.rendered[sheet].push_back(
          {view->wnd()->drawn().renderedPages[gFixture.rendered[sheet].size()],
           QSize(int(r.right - r.left + 0.5f), int(r.top - r.bottom + 0.5f))});
    gFixture.views[sheet] = std::move(view);
  }
}

void tearDown()
{
  for (auto& view : gFixture.views)
    view.reset();
  DDDocClose(gFixture.doc);
  CoreLibFin();
  std::remove(gFixture.docPath.c_str());
}

} // namespace

int main(int argc, char** argv)
{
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
