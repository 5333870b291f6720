// Undo and redo of a page operation on a large document after a save:
// rotate every page of a 3,000-page document by 90 degrees through the page
// operations (with the undo record), save it as the document does by
// default (a revision appended to its own file, the undo list asked around
// the save), then undo and redo through the document's undo list. Raw
// MuPDF rotating the same pages in the same run is the baseline.
// Each timed run opens a fresh copy of the document; medians decide. The
// second run has a page view showing the document, each step timed until
// the view has laid out the changed pages.
//
// Target: undo and redo each at most 1.5 x the rotation itself.
#include "BenchClock.h"
#include "BenchQtMain.h"
#include "BenchShownDoc.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kDocPages = 3000;
constexpr int kRuns = 3;
constexpr int16_t kAngle = 90;

BenchDocument gDoc;

std::string workPath()
{
  return gDoc.folder + "/work.pdf";
}

// The saves append to the file: every run starts from the generated one.
DDDoc openWorkCopy()
{
  std::filesystem::copy_file(gDoc.path, workPath(),
                             std::filesystem::copy_options::overwrite_existing);
  DUPathName p = DUPathFromPlatformPath(workPath().c_str());
  DDDoc doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  return doc;
}

// A revision appended to the document's own file, the undo list told
// before and after, as the document's Save does by default.
void saveRevision(DDDoc pd, YSDocUndoList& undos)
{
  undos.pdDocWillSave(pd);
  DDDocSave(pd, 0, nullptr, nullptr, nullptr, nullptr);
  undos.pdDocDidSave(pd);
}

int16_t rotationOf(DDDoc pd, int32_t page)
{
  DDPage p = DDDocAcquirePage(pd, page);
  const int16_t rotation = DDPageGetRotate(p);
  DDPageRelease(p);
  return rotation;
}

struct Times {
  double rotate = 0, undo = 0, redo = 0;
};

// A shown page view lays the changed pages out on the next turn of the
// event loop: that turn belongs to the step.
void settle(bool shown)
{
  if (shown)
    QCoreApplication::processEvents();
}

Times tessarinRun(bool shown)
{
  Times t;
  DDDoc pd = openWorkCopy();
  {
    BenchDoc doc(pd, true);
    BenchShownDoc shownDoc(doc);
    std::unique_ptr<YSPageView> view;
    if (shown) {
      view = std::make_unique<YSPageView>();
      view->resize(1000, 800);
      view->show();
      view->viewDidLoad(&shownDoc, nullptr);
      settle(shown);
    }
    YSDocUndoList& undos = *doc.undoList();
    std::vector<int32_t> pages(kDocPages);
    std::iota(pages.begin(), pages.end(), 0);

    auto start = Clock::now();
    RotatePages(DVDocFromImpl(&doc), pages.data(), kDocPages, kAngle);
    settle(shown);
    t.rotate = msSince(start);
    saveRevision(pd, undos);
    settle(shown);

    start = Clock::now();
    undos.undo();
    settle(shown);
    t.undo = msSince(start);
    if (rotationOf(pd, kDocPages - 1) != 0)
      std::fprintf(stderr, "undo left the last page rotated\n");
    if (view && view->getPageLayout()->getPageRotate(kDocPages - 1) != 0)
      std::fprintf(stderr, "the view did not follow the undo\n");

    start = Clock::now();
    undos.redo();
    settle(shown);
    t.redo = msSince(start);
    if (rotationOf(pd, kDocPages - 1) != kAngle)
      std::fprintf(stderr, "redo did not rotate the last page again\n");
    if (view && view->getPageLayout()->getPageRotate(kDocPages - 1) != kAngle)
      std::fprintf(stderr, "the view did not follow the redo\n");
    if (view)
      view->willClose();
  }
  DDDocClose(pd);
  return t;
}

// MuPDF rotating the same pages of the same file, nothing else.
double rawRotateMs(fz_context* ctx)
{
  pdf_document* doc = nullptr;
  volatile double ms = 0;
  fz_var(doc);
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gDoc.path.c_str());
    const auto start = Clock::now();
    const int pages = pdf_count_pages(ctx, doc);
    for (int i = 0; i < pages; ++i) {
      pdf_obj* page = pdf_lookup_page_obj(ctx, doc, i);
      const int rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)));
      pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), (rotate + kAngle) % 360);
    }
    ms = msSince(start);
  }
  fz_always(ctx)
  {
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to rotate: %s\n", fz_caught_message(ctx));
  }
  return ms;
}

void rotateSaveUndoRedo(benchmark::State& state, bool shown)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  std::vector<double> rotate, undo, redo, raw;
  tessarinRun(shown);
  rawRotateMs(ctx);
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const Times t = tessarinRun(shown);
      rotate.push_back(t.rotate);
      undo.push_back(t.undo);
      redo.push_back(t.redo);
      raw.push_back(rawRotateMs(ctx));
    }
  }
  fz_drop_context(ctx);
  std::remove(workPath().c_str());
  const double r = median(rotate), u = median(undo), d = median(redo), m = median(raw);
  const double limit = 1.5 * r;
  state.counters["rotate_ms"] = r;
  state.counters["undo_ms"] = u;
  state.counters["redo_ms"] = d;
  state.counters["raw_mupdf_rotate_ms"] = m;
  std::printf("%s: rotate 3,000 pages %.1f ms (raw MuPDF %.1f ms); after a save: undo %.1f ms "
              "(%.2fx), redo %.1f ms (%.2fx) (target each <= 1.5 x rotate = %.1f ms: %s)\n",
              shown ? "shown in a page view" : "no view", r, m, u, r > 0 ? u / r : 0, d,
              r > 0 ? d / r : 0, limit, u <= limit && d <= limit ? "met" : "missed");
}

void BM_RotateSaveUndoRedo(benchmark::State& state)
{
  rotateSaveUndoRedo(state, false);
}
BENCHMARK(BM_RotateSaveUndoRedo)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RotateSaveUndoRedoShown(benchmark::State& state)
{
  rotateSaveUndoRedo(state, true);
}
BENCHMARK(BM_RotateSaveUndoRedoShown)->Iterations(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  gDoc.create("pu", "pages.pdf", kDocPages, 4, 2);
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
