// Holding Page Down on a long manual: 500 Page Down presses 10 ms apart
// (and, second, 40 ms apart)
// through a real page view offscreen on a 2,415-page document of text, then
// 100 Page Up presses back. Every press is followed by a frame grabbed as the
// screen would show it, right after the scroll, and another before the next
// press. A frame is counted when it shows a page blank that an earlier frame
// showed drawn, and (as a user sees it) when it shows any page blank.
// Resident memory is read from /proc/self/statm at every press.
//
// Raw MuPDF in the same run: the time to render each page the view showed,
// at the same size (a viewer that renders while the key waits shows a page
// per render, never a blank one), and the memory raw MuPDF's default store
// grows by while rendering the first 200 pages.
//
// Targets: no frame blank where the page was drawn before; the peak memory
// growth over the first page <= 100 MB, and the growth after paging through
// 200 pages <= 100 MB.
#include "BenchPageView.h"
#include "BenchQtMain.h"
#include "BenchRawPage.h"

#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <vector>

namespace {

constexpr int kDocPages = 2415;
constexpr int kDownSteps = 500;
constexpr int kUpSteps = 100;
constexpr int kViewWidth = 1000, kViewHeight = 800;
// A visible strip of a page this tall shows some of its text.
constexpr int kJudgedHeight = 80;

BenchDocument gDoc;

double rssMb()
{
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A page area without one pixel off white.
bool blank(const QImage& frame, const QRect& area)
{
  const QRect r = area & frame.rect();
  for (int y = r.top(); y <= r.bottom(); y += 2) {
    const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    for (int x = r.left(); x <= r.right(); ++x)
      if (qRed(line[x]) < 0xF0 || qGreen(line[x]) < 0xF0 || qBlue(line[x]) < 0xF0)
        return false;
  }
  return true;
}

struct Run {
  int frames = 0;
  int blankFrames = 0;      // some page blank
  int blankDrawnFrames = 0; // a page blank that an earlier frame showed drawn
  double firstPageMb = 0;
  double peakMb = 0;
  double after200Mb = -1;
  double sharpMb = 0, previewMb = 0; // the page cache after 200 pages
  std::vector<int64_t> pagesShown;
  QSize bitmap;
  double scale = 1;
  bool ok = true;
};

class Judge {
public:
  Judge(YSPageView& view, Run& run) : view_(view), run_(run) {}

  void frame()
  {
    const QImage shot = view_.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const YSPageLayout& l = *view_.getPageLayout();
    const QRectF client = view_.clientRect();
    bool anyBlank = false, drawnBlank = false;
    for (int64_t p = l.firstVisiblePage; p <= l.lastVisiblePage; ++p) {
      const QRectF page = l.getPageRect(p) & client;
      if (page.height() < kJudgedHeight || page.width() < kJudgedHeight)
        continue;
      const QRect area = page.translated(-client.topLeft()).toAlignedRect().adjusted(2, 2, -2, -2);
      if (blank(shot, area)) {
        anyBlank = true;
        drawnBlank = drawnBlank || drawn_.count(p);
      } else if (drawn_.insert(p).second) {
        run_.pagesShown.push_back(p);
      }
    }
    ++run_.frames;
    run_.blankFrames += anyBlank;
    run_.blankDrawnFrames += drawnBlank;
  }

private:
  YSPageView& view_;
  Run& run_;
  std::set<int64_t> drawn_;
};

void press(YSPageView& view, Qt::Key key)
{
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &up);
}

// Events for the rest of the interval.
void runFor(Clock::time_point until)
{
  while (Clock::now() < until) {
    const int left =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
    QCoreApplication::processEvents(QEventLoop::AllEvents, std::max(left, 1));
  }
}

Run holdThroughView(int stepMs)
{
  Run run;
  YSPageCacheMgr::shared().clear();
  malloc_trim(0);
  DDDoc pdDoc = gDoc.open();
  BenchPageDoc doc(pdDoc);
  {
    BenchView view;
    showAtTop(view, doc, kViewWidth, kViewHeight);
    view.setFocus();
    YSPageLayout& l = *view.getPageLayout();
    run.ok = runUntil([&] { return pageSharp(view, 0); });
    run.bitmap = l.pageBitmapSize(0);
    run.scale = l.getPageRect(0).width() * view.scaleFactor() / kPageWidth;
    run.firstPageMb = rssMb();
    run.peakMb = run.firstPageMb;
    Judge judge(view, run);
    judge.frame();
    auto step = [&](Qt::Key key) {
      const auto start = Clock::now();
      const double before = view.clientRect().top();
      press(view, key);
      QCoreApplication::processEvents();
      judge.frame();
      runFor(start + std::chrono::milliseconds(stepMs));
      judge.frame();
      run.peakMb = std::max(run.peakMb, rssMb());
      if (run.after200Mb < 0 && l.firstVisiblePage >= 200) {
        run.after200Mb = rssMb();
        run.sharpMb = YSPageCacheMgr::shared().size() / (1 << 20);
        run.previewMb = YSPageCacheMgr::shared().previewSize() / (1 << 20);
      }
      return view.clientRect().top() != before;
    };
    for (int i = 0; i < kDownSteps && run.ok; ++i)
      run.ok = step(Qt::Key_PageDown);
    for (int i = 0; i < kUpSteps && run.ok; ++i)
      run.ok = step(Qt::Key_PageUp);
    view.willClose();
  }
  DDDocClose(pdDoc);
  YSPageCacheMgr::shared().clear();
  return run;
}

void BM_ScrollHold(benchmark::State& state)
{
  Run run;
  double rawMs = 0, rawGrowthMb = 0;
  for (auto _ : state) {
    run = holdThroughView(int(state.range(0)));
    if (!run.ok) {
      state.SkipWithError("the page view did not scroll or get sharp");
      return;
    }
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    malloc_trim(0);
    const double rawStart = rssMb();
    fz_document* doc = fz_open_document(ctx, gDoc.path.c_str());
    std::vector<uint8_t> pixels;
    double total = 0;
    for (int64_t p : run.pagesShown)
      total += rawPageMs(ctx, doc, int(p), float(run.scale), run.bitmap.width(),
                         run.bitmap.height(), pixels);
    rawMs = run.pagesShown.empty() ? 0 : total / double(run.pagesShown.size());
    for (int p = 0; p < 200; ++p)
      rawPageMs(ctx, doc, p, float(run.scale), run.bitmap.width(), run.bitmap.height(), pixels);
    rawGrowthMb = rssMb() - rawStart;
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
  }
  const double peakGrowth = run.peakMb - run.firstPageMb;
  const double after200 = run.after200Mb < 0 ? -1 : run.after200Mb - run.firstPageMb;
  state.counters["frames"] = run.frames;
  state.counters["blank_drawn_frames"] = run.blankDrawnFrames;
  state.counters["blank_frames_pct"] = run.frames ? 100.0 * run.blankFrames / run.frames : 0;
  state.counters["peak_growth_mb"] = peakGrowth;
  state.counters["after_200_growth_mb"] = after200;
  state.counters["cache_sharp_mb"] = run.sharpMb;
  state.counters["cache_preview_mb"] = run.previewMb;
  state.counters["raw_page_ms"] = rawMs;
  state.counters["raw_200_growth_mb"] = rawGrowthMb;
  std::printf("scroll hold, a press every %d ms: %d frames, %d blank where drawn before (target 0: "
              "%s), %.1f %% "
              "showing some page blank; %zu pages shown; memory %.0f MB at the first page, "
              "peak growth %.1f MB, after 200 pages %.1f MB (targets 100 MB: %s; the page cache "
              "%.1f MB sharp, %.1f MB previews); raw MuPDF "
              "%.1f ms a page (%d x %d), its store grew %.1f MB over 200 pages\n",
              int(state.range(0)), run.frames, run.blankDrawnFrames,
              run.blankDrawnFrames == 0 ? "met" : "missed",
              run.frames ? 100.0 * run.blankFrames / run.frames : 0, run.pagesShown.size(),
              run.firstPageMb, peakGrowth, after200,
              peakGrowth <= 100 && after200 >= 0 && after200 <= 100 ? "met" : "missed", run.sharpMb,
              run.previewMb, rawMs, run.bitmap.width(), run.bitmap.height(), rawGrowthMb);
}
// A press every 10 ms (100 a second), and every 40 ms (25 a second).
BENCHMARK(BM_ScrollHold)->Arg(10)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  // Text-heavy pages: a few curves, sixty lines of text.
  gDoc.create("hold", "manual.pdf", kDocPages, 4, 60);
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
