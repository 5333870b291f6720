// Opening and closing a 100-page manual 50 times in one running program:
// each cycle opens the document in the engine, shows it in a real page view
// offscreen, pages through its first ten pages until each is sharp, closes
// the view and the document. Resident memory (/proc/self/statm) is read
// after start-up with no document (a view shown empty) and after every
// close, once the event loop has run the deferred deletions.
//
// Raw MuPDF in the same run: the same document opened, its first ten pages
// rendered and the document dropped 50 times in a context of its own, with
// its resident memory growth.
//
// Resident memory is given whole and split into its anonymous part (heap,
// stacks: what closing can give back) and the files mapped (code and fonts
// read on first use, shared with the system's file cache).
//
// OPEN_CLOSE_EACH=1 prints the memory after every cycle; OPEN_CLOSE_EXIT=1
// ends the program right after the cycles.
//
// Targets: growth <= 5 kB a cycle after the first; after the last close,
// resident memory within 10 % of that after start-up.
#include "BenchMemory.h"
#include "BenchOpenClose.h"
#include "BenchPageView.h"
#include "BenchQtMain.h"
#include "BenchRawPage.h"

#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kDocPages = 100;
constexpr int kCycles = 50;
constexpr int kPagesSeen = 10;
// The drawing threads Qt starts on demand, and their heaps, come in the
// first cycles: the growth from this cycle on is the steady one.
constexpr int kSteadyFrom = 20;
constexpr int kViewWidth = 1000, kViewHeight = 800;

BenchDocument gDoc;

bool cycle()
{
  DDDoc pdDoc = gDoc.open();
  bool ok = pdDoc != nullptr;
  {
    BenchPageDoc doc(pdDoc);
    BenchView view;
    showAtTop(view, doc, kViewWidth, kViewHeight);
    view.setFocus();
    ok = ok && runUntil([&] { return visibleSharp(view); });
    for (int i = 1; ok && i < kPagesSeen; ++i) {
      QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QCoreApplication::sendEvent(&view, &down);
      ok = runUntil([&] { return visibleSharp(view); });
    }
    view.willClose();
  }
  DDDocClose(pdDoc);
  runDeferredDeletions();
  return ok;
}

void BM_OpenClose(benchmark::State& state)
{
  const double load = loadAverage();
  double startAnonKb = 0, lastAnonKb = 0, startFileKb = 0, lastFileKb = 0;
  double steadyKb = 0;
  double startKb = 0, firstKb = 0, lastKb = 0, rawGrowthKb = 0, heapFirstKb = 0, heapLastKb = 0;
  for (auto _ : state) {
    {
      // Start-up with no document: a page view shown empty.
      BenchView empty;
      empty.resize(kViewWidth, kViewHeight);
      empty.show();
      runDeferredDeletions();
    }
    runDeferredDeletions();
    startKb = rssKb();
    startAnonKb = statusKb("RssAnon");
    startFileKb = statusKb("RssFile");
    if (getenv("OPEN_CLOSE_EACH"))
      std::printf("start-up: %.0f kB resident (%.0f anonymous, %.0f files), %.0f kB heap in use\n",
                  startKb, statusKb("RssAnon"), statusKb("RssFile"), heapInUseKb());
    for (int i = 0; i < kCycles; ++i) {
      if (!cycle()) {
        state.SkipWithError("the page view did not get sharp");
        return;
      }
      if (i == kSteadyFrom - 1)
        steadyKb = rssKb();
      if (i == 0) {
        firstKb = rssKb();
        heapFirstKb = heapInUseKb();
      }
      if (getenv("OPEN_CLOSE_EACH"))
        std::printf(
            "cycle %d: %.0f kB resident (%.0f anonymous, %.0f files), %.0f kB heap in use\n", i,
            rssKb(), statusKb("RssAnon"), statusKb("RssFile"), heapInUseKb());
    }
    lastKb = rssKb();
    lastAnonKb = statusKb("RssAnon");
    lastFileKb = statusKb("RssFile");
    heapLastKb = heapInUseKb();
    // For a heap profile: what is still held after the cycles shows as not
    // freed at exit.
    if (getenv("OPEN_CLOSE_EXIT"))
      _exit(0);

    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    std::vector<uint8_t> pixels;
    const int w = int(kPageWidth * 1.6), h = int(kPageHeight * 1.6);
    double rawFirst = 0;
    for (int i = 0; i < kCycles; ++i) {
      fz_document* doc = fz_open_document(ctx, gDoc.path.c_str());
      for (int p = 0; p < kPagesSeen; ++p)
        rawPageMs(ctx, doc, p, 1.6f, w, h, pixels);
      fz_drop_document(ctx, doc);
      if (i == 0)
        rawFirst = rssKb();
    }
    rawGrowthKb = (rssKb() - rawFirst) / (kCycles - 1);
    fz_drop_context(ctx);
  }
  const OpenCloseGrowth growth = openCloseCounters(
      state, {startKb, firstKb, steadyKb, lastKb, startAnonKb, lastAnonKb, startFileKb, lastFileKb},
      kCycles, kSteadyFrom);
  state.counters["heap_growth_kb_per_cycle"] = (heapLastKb - heapFirstKb) / (kCycles - 1);
  state.counters["raw_growth_kb_per_cycle"] = rawGrowthKb;
  std::printf(
      "open and close %d times (load %.2f): %.1f MB after start-up, %.1f MB after the "
      "first close, %.1f MB after the last (%.2f x start-up, target 1.10: %s); growth "
      "%.1f kB a cycle after the first (target 5: %s; the heap in use %.1f kB a cycle; %.1f kB "
      "a cycle from cycle %d on); raw "
      "MuPDF %.1f kB a cycle; anonymous %.1f MB after start-up, %.1f MB after the last close, "
      "files mapped %.1f MB and %.1f MB\n",
      kCycles, load, startKb / 1024, firstKb / 1024, lastKb / 1024, growth.ratio,
      growth.ratio <= 1.10 ? "met" : "missed", growth.perCycle,
      growth.perCycle <= 5 ? "met" : "missed", (heapLastKb - heapFirstKb) / (kCycles - 1),
      growth.steadyPerCycle, kSteadyFrom + 1, rawGrowthKb, startAnonKb / 1024, lastAnonKb / 1024,
      startFileKb / 1024, lastFileKb / 1024);
}
BENCHMARK(BM_OpenClose)->Iterations(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  gDoc.create("openclose", "manual.pdf", kDocPages, 4, 60);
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
