// Scrolling a real page view through a 3,000-page document while find's
// searching thread reads every page of it, over and over: the time of every
// paint call (none may pass 16 ms), and how soon the first match reaches the
// main thread against the time a whole search takes.
#include "BenchPageView.h"
#include "BenchQtMain.h"
#include "FindEngineDirect.h"
#include "FindSearch.h"

#include "PageView/YSPageCacheMgr.h"

#include <QTimer>

#include <algorithm>

namespace {

constexpr int kPages = 3000;
constexpr int kScrollSteps = 60;
constexpr int kViewWidth = 1000, kViewHeight = 800;

BenchDocument gFile;

// Argument 1: with the search running; 2: the same on a document marked
// changed, which the search reads through the document itself; 0: the
// scroll alone, for the machine's own share of slow paints.
void BM_PaintWhileSearching(benchmark::State& state)
{
  const bool searching = state.range(0) != 0;
  const bool changed = state.range(0) == 2;
  std::vector<double> paints, firstMs, wholeMs;
  int searches = 0;
  for (auto _ : state) {
    YSPageCacheMgr::shared().clear();
    DUPathName path = DUPathFromPlatformPath(gFile.path.c_str());
    DDDoc pdDoc = DDDocOpen(path, DUGetDefaultFileSys(), nullptr, 1);
    DUFileSysReleasePath(DUGetDefaultFileSys(), path);
    if (changed)
      DDDocSetFlags(pdDoc, DD_DOC_MODIFIED);
    BenchPageDoc doc(pdDoc);
    bool ok = true;
    {
      BenchView view;
      showAtTop(view, doc, kViewWidth, kViewHeight);
      YSPageLayout& l = *view.getPageLayout();
      ok = runUntil([&] { return visibleSharp(view); });
      view.paintMs.clear();

      // The search starts again whenever it ends, so that it runs for the
      // whole scroll.
      const std::u16string query = FindFoldQuery(u"the", false);
      Clock::time_point started;
      bool seen = false;
      FindSearch* searchPtr = nullptr;
      FindSearch search(FindEngineDirect(), {[&](int32_t, std::vector<FindMatch>) {
                                               if (!seen)
                                                 firstMs.push_back(msSince(started));
                                               seen = true;
                                             },
                                             [](int32_t, int32_t) {},
                                             [&](int32_t) {
                                               wholeMs.push_back(msSince(started));
                                               ++searches;
                                               QTimer::singleShot(0, searchPtr, [&] {
                                                 started = Clock::now();
                                                 seen = false;
                                                 searchPtr->start(pdDoc, l.firstVisiblePage, query,
                                                                  {});
                                               });
                                             }});
      searchPtr = &search;
      started = Clock::now();
      if (searching)
        search.start(pdDoc, 0, query, {});

      const double range = view.frame().height() - view.clientRect().height();
      for (int i = 1; i <= kScrollSteps && ok; ++i) {
        view.setClientRect(QRectF(QPointF(0, range * i / kScrollSteps), view.clientRect().size()));
        ok = runUntil([&] { return visibleSharp(view); });
      }
      search.cancel();
      paints.insert(paints.end(), view.paintMs.begin(), view.paintMs.end());
      view.willClose();
    }
    DDDocClose(pdDoc);
    YSPageCacheMgr::shared().clear();
    if (!ok) {
      state.SkipWithError("the page view did not get sharp");
      return;
    }
  }
  const double worst = paints.empty() ? 0 : *std::max_element(paints.begin(), paints.end());
  const auto over = std::count_if(paints.begin(), paints.end(), [](double ms) { return ms > 16; });
  state.counters["paints"] = double(paints.size());
  state.counters["paint_max_ms"] = worst;
  state.counters["paints_over_16ms"] = double(over);
  std::printf("paints %s %d pages: %zu, worst %.2f ms, %ld over 16 ms (%s)\n",
              !searching ? "without a search, scrolling"
              : changed  ? "while searching a changed document of"
                         : "while searching",
              kPages, paints.size(), worst, long(over), over == 0 ? "met" : "missed");
  if (!firstMs.empty())
    std::printf("first match after %.1f ms median; searches finished: %d, %.0f ms median\n",
                median(firstMs), searches, median(wholeMs));
}
BENCHMARK(BM_PaintWhileSearching)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void setUp()
{
  gFile.create("findpaint", "search.pdf", kPages, 20, 20);
}

void tearDown()
{
  gFile.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
