// Holding Page Down on a long manual: 500 Page Down presses 10 ms apart
// (and, second, 40 ms apart)
// through a real page view offscreen on a 2,415-page document of text, then
// 100 Page Up presses back. Every press is followed by a frame grabbed as the
// screen would show it, right after the scroll, and another before the next
// press. Each visible page of a frame is judged as a user sees it: blank,
// sharp (the grabbed pixels match the page drawn at the view's size), or
// neither (a scaled-up preview or a half-drawn page). Sampled rows of every
// frame go to a scratch file, so that judging costs the run no memory; they
// are compared with the pages' sharp images after the run.
// Resident memory is read from /proc/self/statm at every press.
//
// Raw MuPDF in the same run: the same pages rendered one after another as
// the presses ask for them, at the same rate; a frame of the raw side is not
// sharp when the render of a page it shows has not ended by the frame's
// time. And the memory raw MuPDF's default store grows by while rendering
// the first 200 pages.
//
// Targets: no frame shows anything but the sharp pages at 25 presses a
// second, at most 7 % at 100 a second; resident memory after paging through
// 200 pages <= 225 MB.
#include "BenchPageView.h"
#include "BenchQtMain.h"
#include "BenchRawPage.h"

#include "DVAPI/RipDeviceInfo.h"
#include "PageView/YSMemoryGiveBack.h"
#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "PageView/YSRenderClock.h"
#include "PageView/YSRipDevice.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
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

// The rows of one visible page kept from a frame: every kRowStep-th row of
// the visible strip, grey, at (x, y) of the page's sharp bitmap.
struct Strip {
  int frame = 0;
  int64_t page = -1;
  long offset = 0; // in the scratch file
  int x = 0, y = 0, width = 0, rows = 0;
};
constexpr int kRowStep = 8;
// Mean grey difference to the sharp page under which a strip counts as
// sharp (a scaled-up preview or a half-drawn page is far above it).
constexpr double kSharpDiff = 4.0;

struct Run {
  int frames = 0;
  int blankFrames = 0;      // some page blank
  int blankDrawnFrames = 0; // a page blank that an earlier frame showed drawn
  int unsharpFrames = 0;    // some page blank or not sharp, as a user sees it
  int previewFrames = 0;    // some page drawn but not sharp, none blank
  double firstPageMb = 0;
  double peakMb = 0;
  double after200Mb = -1;
  double sharpMb = 0, previewMb = 0; // the page cache after 200 pages
  std::vector<int64_t> pagesShown;
  // Per frame: its time since the first press and the pages it shows.
  std::vector<double> frameMs;
  std::vector<std::vector<int64_t>> framePages;
  double pressesPerSecond = 0; // as the view took them
  int rawUnsharpFrames = 0;
  double rawMs = 0;
  QSize bitmap;
  double scale = 1;
  bool ok = true;
};

class Judge {
public:
  Judge(YSPageView& view, Run& run) : view_(view), run_(run), scratch_(std::tmpfile()) {}
  ~Judge()
  {
    if (scratch_)
      std::fclose(scratch_);
  }
  Judge(const Judge&) = delete;
  Judge& operator=(const Judge&) = delete;

  void start() { start_ = Clock::now(); }

  void frame()
  {
    const QImage shot = view_.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const YSPageLayout& l = *view_.getPageLayout();
    const QRectF client = view_.clientRect();
    const double dpr = shot.devicePixelRatio();
    bool anyBlank = false, drawnBlank = false;
    std::vector<int64_t> pages;
    for (int64_t p = l.firstVisiblePage; p <= l.lastVisiblePage; ++p) {
      const QRectF page = l.getPageRect(p) & client;
      if (page.height() < kJudgedHeight || page.width() < kJudgedHeight)
        continue;
      pages.push_back(p);
      const QRect area =
          (QRectF(page.translated(-client.topLeft()).topLeft() * dpr, page.size() * dpr))
              .toAlignedRect()
              .adjusted(2, 2, -2, -2) &
          shot.rect();
      if (blank(shot, area)) {
        anyBlank = true;
        drawnBlank = drawnBlank || drawn_.count(p);
        continue;
      }
      if (drawn_.insert(p).second)
        run_.pagesShown.push_back(p);
      keep(shot, area, p, (l.getPageRect(p).topLeft() - client.topLeft()) * dpr);
    }
    blank_.push_back(anyBlank);
    run_.frameMs.push_back(msSince(start_));
    run_.framePages.push_back(std::move(pages));
    ++run_.frames;
    run_.blankFrames += anyBlank;
    run_.blankDrawnFrames += drawnBlank;
  }

  // Compares every kept strip with its page drawn sharp by the engine at
  // the view's size, with the view's matrix and flags.
  void judge(int32_t flags)
  {
    std::vector<char> unsharp(blank_.begin(), blank_.end());
    std::vector<char> preview(blank_.size(), 0);
    std::stable_sort(strips_.begin(), strips_.end(),
                     [](const Strip& a, const Strip& b) { return a.page < b.page; });
    int64_t refPage = -1;
    QImage ref;
    std::vector<uint8_t> rows;
    for (const Strip& s : strips_) {
      if (s.page != refPage) {
        refPage = s.page;
        ref = sharpPage(s.page, flags);
      }
      rows.resize(size_t(s.width) * size_t(s.rows));
      std::fseek(scratch_, s.offset, SEEK_SET);
      if (ref.isNull() || std::fread(rows.data(), 1, rows.size(), scratch_) != rows.size()) {
        unsharp[size_t(s.frame)] = 1;
        continue;
      }
      if (difference(ref, s, rows) > kSharpDiff) {
        unsharp[size_t(s.frame)] = 1;
        preview[size_t(s.frame)] |= !blank_[size_t(s.frame)];
      }
    }
    run_.unsharpFrames = int(std::count(unsharp.begin(), unsharp.end(), 1));
    run_.previewFrames = int(std::count(preview.begin(), preview.end(), 1));
  }

private:
  void keep(const QImage& shot, const QRect& area, int64_t page, QPointF origin)
  {
    if (!scratch_)
      return;
    Strip s;
    s.frame = run_.frames;
    s.page = page;
    s.offset = std::ftell(scratch_);
    s.x = area.left() - int(std::lround(origin.x()));
    s.y = area.top() - int(std::lround(origin.y()));
    s.width = area.width();
    std::vector<uint8_t> row(size_t(area.width()));
    for (int y = area.top(); y <= area.bottom(); y += kRowStep, ++s.rows) {
      const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
      for (int x = 0; x < area.width(); ++x)
        row[size_t(x)] = uint8_t(qGray(line[area.left() + x]));
      std::fwrite(row.data(), 1, row.size(), scratch_);
    }
    strips_.push_back(s);
  }

  QImage sharpPage(int64_t page, int32_t flags) const
  {
    const YSPageLayout& l = *view_.getPageLayout();
    const QSize size = l.pageBitmapSize(page);
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    _t_DURealMatrix m;
    l.getPageToDevRealMatrix(&m, page);
    flipForRows(&m, size.height());
    _t_RipDeviceInfo dev;
    FillRipDeviceinfo(&dev, size.width(), size.height(), int(image.bytesPerLine() / 4));
    DDPage pg = DDDocAcquirePage(l.pdDoc(), int32_t(page));
    YSPageRenderEngine* engine = YSPageRenderEngine::engine();
    void* handle = engine->begin(pg, &m, flags, nullptr, false, &dev, image.bits());
    DDPageRelease(pg);
    if (!handle)
      return QImage();
    int16_t status = DD_DRAW_STATUS_MORE;
    while (status == DD_DRAW_STATUS_MORE)
      status = engine->interval(handle, 1000);
    if (_t_DDDrawError* errors = engine->end(handle, status))
      DUfree(errors);
    return status == DD_DRAW_STATUS_DONE ? image.convertToFormat(QImage::Format_RGB32) : QImage();
  }

  // The mean grey difference at the best of the placements a pixel apart
  // (the view places pages at whole pixels, the grab's origin may round).
  static double difference(const QImage& ref, const Strip& s, const std::vector<uint8_t>& rows)
  {
    double best = 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        double sum = 0;
        long count = 0;
        for (int r = 0; r < s.rows; ++r) {
          const int y = s.y + r * kRowStep + dy;
          if (y < 0 || y >= ref.height())
            continue;
          const auto* line = reinterpret_cast<const QRgb*>(ref.constScanLine(y));
          const uint8_t* got = rows.data() + size_t(r) * size_t(s.width);
          for (int x = 0; x < s.width; ++x) {
            const int rx = s.x + x + dx;
            if (rx < 0 || rx >= ref.width())
              continue;
            sum += std::abs(int(got[x]) - qGray(line[rx]));
            ++count;
          }
        }
        if (count)
          best = std::min(best, sum / double(count));
      }
    return best;
  }

  YSPageView& view_;
  Run& run_;
  std::FILE* scratch_;
  Clock::time_point start_ = Clock::now();
  std::set<int64_t> drawn_;
  std::vector<char> blank_;
  std::vector<Strip> strips_;
};

// The raw side at the same rate: each page rendered once, in the order the
// frames first show it, starting no earlier than the press that shows it;
// a frame is not sharp when one of its pages' renders ends after it.
void rawAtSameRate(fz_context* ctx, fz_document* doc, Run& run)
{
  std::vector<uint8_t> pixels;
  std::map<int64_t, double> doneMs;
  double clockMs = 0, total = 0;
  for (size_t f = 0; f < run.framePages.size(); ++f)
    for (int64_t p : run.framePages[f])
      if (!doneMs.count(p)) {
        const double ms = rawPageMs(ctx, doc, int(p), float(run.scale), run.bitmap.width(),
                                    run.bitmap.height(), pixels);
        total += ms;
        clockMs = std::max(clockMs, run.frameMs[f]) + ms;
        doneMs[p] = clockMs;
      }
  for (size_t f = 0; f < run.framePages.size(); ++f)
    for (int64_t p : run.framePages[f])
      if (doneMs[p] > run.frameMs[f]) {
        ++run.rawUnsharpFrames;
        break;
      }
  run.rawMs = doneMs.empty() ? 0 : total / double(doneMs.size());
}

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
  YSGiveBackFreePages();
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
    judge.start();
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
    run.pressesPerSecond = (kDownSteps + kUpSteps) * 1000.0 / run.frameMs.back();
    judge.judge(doc.isShowLineWeights() ? 0 : DD_DRAW_HIDE_LINE_WEIGHTS);
    view.willClose();
  }
  DDDocClose(pdDoc);
  YSPageCacheMgr::shared().clear();
  return run;
}

void BM_ScrollHold(benchmark::State& state)
{
  Run run;
  double rawGrowthMb = 0;
  const double load = loadAverage();
  for (auto _ : state) {
    run = holdThroughView(int(state.range(0)));
    if (!run.ok) {
      state.SkipWithError("the page view did not scroll or get sharp");
      return;
    }
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    YSGiveBackFreePages();
    const double rawStart = rssMb();
    fz_document* doc = fz_open_document(ctx, gDoc.path.c_str());
    rawAtSameRate(ctx, doc, run);
    std::vector<uint8_t> pixels;
    for (int p = 0; p < 200; ++p)
      rawPageMs(ctx, doc, p, float(run.scale), run.bitmap.width(), run.bitmap.height(), pixels);
    rawGrowthMb = rssMb() - rawStart;
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
  }
  const double peakGrowth = run.peakMb - run.firstPageMb;
  const double after200 = run.after200Mb < 0 ? -1 : run.after200Mb - run.firstPageMb;
  const double pct = run.frames ? 100.0 * run.unsharpFrames / run.frames : 0;
  const double rawPct = run.frames ? 100.0 * run.rawUnsharpFrames / run.frames : 0;
  const double target = state.range(0) >= 40 ? 0.0 : 7.0;
  state.counters["frames"] = run.frames;
  state.counters["unsharp_frames_pct"] = pct;
  state.counters["preview_frames"] = run.previewFrames;
  state.counters["blank_frames_pct"] = run.frames ? 100.0 * run.blankFrames / run.frames : 0;
  state.counters["blank_drawn_frames"] = run.blankDrawnFrames;
  state.counters["presses_per_s"] = run.pressesPerSecond;
  state.counters["raw_unsharp_frames_pct"] = rawPct;
  state.counters["peak_growth_mb"] = peakGrowth;
  state.counters["after_200_mb"] = run.after200Mb;
  state.counters["after_200_growth_mb"] = after200;
  state.counters["cache_sharp_mb"] = run.sharpMb;
  state.counters["cache_preview_mb"] = run.previewMb;
  state.counters["raw_page_ms"] = run.rawMs;
  state.counters["raw_200_growth_mb"] = rawGrowthMb;
  std::printf("scroll hold, a press every %d ms (load %.2f; %.0f presses a second taken): %d "
              "frames, %.1f %% not showing the sharp pages (target %.0f %%: %s; %d with a preview "
              "or half-drawn page, %.1f %% "
              "with a blank page, %d blank where drawn before); raw MuPDF rendering the same "
              "pages at the same rate: %.1f %% of the frames before their pages, %.1f ms a page "
              "(%d x %d; drawing each page before the next press it takes %.0f presses a second); "
              "%zu pages shown; memory %.0f MB at the first page, peak growth %.1f "
              "MB, %.0f MB after 200 pages (target 225 MB: %s; growth %.1f MB; the page cache "
              "%.1f MB sharp, %.1f MB previews); raw MuPDF's store grew %.1f MB over 200 "
              "pages\n",
              int(state.range(0)), load, run.pressesPerSecond, run.frames, pct, target,
              pct <= target ? "met" : "missed", run.previewFrames,
              run.frames ? 100.0 * run.blankFrames / run.frames : 0, run.blankDrawnFrames, rawPct,
              run.rawMs, run.bitmap.width(), run.bitmap.height(),
              std::min(1000.0 / double(state.range(0)), run.rawMs > 0 ? 1000.0 / run.rawMs : 0.0),
              run.pagesShown.size(), run.firstPageMb, peakGrowth, run.after200Mb,
              run.after200Mb >= 0 && run.after200Mb <= 225 ? "met" : "missed", after200,
              run.sharpMb, run.previewMb, rawGrowthMb);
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
