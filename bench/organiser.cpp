// The page organiser against raw baselines in the same run:
// - painting 60 decorated pages (label bands with grip dots and labels,
//   frames round half of them, an insertion bar) from the cached page
//   images, against drawing the same cached images undecorated with a
//   plain QPainter;
// - moving 200 scattered pages (every tenth) of 2,000 to the front through
//   the organiser's page move (one batch move in the engine), against raw
//   MuPDF page-tree moves of the same pages in the same order.
// Medians of the runs decide.
//
// Targets: painting <= 16 ms and <= 1.5 x raw; moving <= 1.3 x raw.
#include "BenchCompare.h"
#include "BenchPageView.h"
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"

#include "DVAPI/DVSysInput.h"
#include "PageView/YSDocumentAssemblyView.h"
#include "PageView/YSOrganiserPages.h"
#include "PageView/YSPageCacheMgr.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPaintPages = 60;
constexpr int kDocPages = 2000;
constexpr int kMoved = 200;
constexpr int kRuns = 15;
constexpr int kViewWidth = 2100, kViewHeight = 2300;

BenchDocument gSmall, gLarge;

class CommandHeld : public DVInputState {
public:
  CommandHeld() { DVSetInputState(this); }
  ~CommandHeld() override { DVSetInputState(nullptr); }
  Qt::KeyboardModifiers keyboardModifiers() const override { return Qt::ControlModifier; }
  Qt::MouseButtons mouseButtons() const override { return Qt::NoButton; }
};

// ---- painting ----

// The page view's document with a viewer handle the organiser's labels can
// read the engine document through.
class OrganiserDoc : public BenchPageDoc {
public:
  explicit OrganiserDoc(DDDoc pd) : BenchPageDoc(pd), viewer_(pd) {}
  DVDoc dvDoc() const override { return DVDocFromImpl(&viewer_); }

private:
  mutable BenchDoc viewer_;
};

struct PaintScene {
  DDDoc pd = nullptr;
  std::unique_ptr<OrganiserDoc> doc;
  std::unique_ptr<BenchView> view;
  int shown = 0;
  bool ok = false;
};
PaintScene gScene;

void openScene()
{
  YSPageCacheMgr::shared().clear();
  gScene.pd = gSmall.open();
  gScene.doc = std::make_unique<OrganiserDoc>(gScene.pd);
  gScene.view = std::make_unique<BenchView>();
  BenchView& view = *gScene.view;
  showAtTop(view, *gScene.doc, kViewWidth, kViewHeight);
  YSPageLayout& l = *view.getPageLayout();
  l.setLayoutMode(7);
  l.calcLayout();
  view.setClientRect(QRectF(0, 0, 1, 1));
  l.recalcVisiblePage();
  gScene.ok = runUntil([&] { return visibleSharp(view); });
  gScene.shown = int(l.lastVisiblePage - l.firstVisiblePage + 1);
  if (YSDocumentAssemblyView* organiser = view.documentAssemblyView()) {
    CommandHeld command;
    for (int64_t p = 0; p < kPaintPages; p += 2)
      organiser->addSelection(p, false);
    organiser->setInsertPos(kPaintPages / 2, true);
  }
  QCoreApplication::processEvents();
}

void closeScene()
{
  gScene.view->willClose();
  gScene.view.reset();
  gScene.doc.reset();
  DDDocClose(gScene.pd);
  YSPageCacheMgr::shared().clear();
}

double tessarinPaintMs()
{
  QWidget* vp = gScene.view->viewport();
  const auto start = Clock::now();
  vp->repaint();
  return msSince(start);
}

// The same cached images drawn where the view draws them, nothing else.
double rawPaintMs(fz_context*)
{
  static QImage target(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
  BenchView& view = *gScene.view;
  const YSPageLayout& l = *view.getPageLayout();
  const auto start = Clock::now();
  QPainter painter(&target);
  painter.fillRect(target.rect(), Qt::gray);
  for (int64_t p = l.firstVisiblePage; p <= l.lastVisiblePage; ++p) {
    const YSPageDrawCache* cache = view.findDrawCache(p);
    if (cache && !cache->pageImage.isNull())
      painter.drawImage(l.getPageRect(p).translated(-view.clientRect().topLeft()),
                        cache->pageImage);
  }
  painter.end();
  return msSince(start);
}

void BM_PaintDecoratedPages(benchmark::State& state)
{
  openScene();
  if (!gScene.ok || gScene.shown < kPaintPages)
    std::fprintf(stderr, "only %d pages shown sharp\n", gScene.shown);
  compareWithRaw(state, "paint 60 decorated organiser pages", &tessarinPaintMs, &rawPaintMs, kRuns,
                 1.5, 0);
  state.counters["pages_shown"] = gScene.shown;
  closeScene();
}
BENCHMARK(BM_PaintDecoratedPages)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- moving ----

std::vector<int32_t> movedPages()
{
  std::vector<int32_t> pages;
  for (int i = 0; i < kMoved; ++i)
    pages.push_back(5 + i * (kDocPages / kMoved));
  return pages;
}

double tessarinMoveMs()
{
  DDDoc pd = gLarge.open();
  double ms = 0;
  {
    BenchDoc doc(pd, true);
    const std::vector<int32_t> pages = movedPages();
    const auto start = Clock::now();
    __MovePages(DVDocFromImpl(&doc), pages, -1);
    ms = msSince(start);
  }
  DDDocClose(pd);
  return ms;
}

double rawMoveMs(fz_context* ctx)
{
  pdf_document* doc = nullptr;
  double ms = 0;
  fz_var(doc);
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gLarge.path.c_str());
    pdf_count_pages(ctx, doc);
    const auto start = Clock::now();
    // Ascending pages to the front: the i-th is still at its own number
    // and lands at i.
    const std::vector<int32_t> pages = movedPages();
    for (size_t i = 0; i < pages.size(); ++i) {
      pdf_obj* obj = pdf_keep_obj(ctx, pdf_lookup_page_obj(ctx, doc, pages[i]));
      pdf_delete_page(ctx, doc, pages[i]);
      pdf_insert_page(ctx, doc, int(i), obj);
      pdf_drop_obj(ctx, obj);
    }
    ms = msSince(start);
  }
  fz_always(ctx)
  {
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to move: %s\n", fz_caught_message(ctx));
  }
  return ms;
}

void BM_MoveScatteredPages(benchmark::State& state)
{
  compareWithRaw(state, "move 200 scattered pages of 2,000 to the front", &tessarinMoveMs,
                 &rawMoveMs, 5, 1.3, 0);
}
BENCHMARK(BM_MoveScatteredPages)->Iterations(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  gSmall.create("org", "sixty.pdf", kPaintPages, 30, 20);
  gLarge.path = gSmall.folder + "/large.pdf";
  std::vector<std::string> contents;
  for (int i = 0; i < kDocPages; ++i)
    contents.push_back(pageContent(i, 2, 2));
  std::ofstream(gLarge.path, std::ios::binary) << buildPdf(contents);
}

void tearDown()
{
  std::remove(gLarge.path.c_str());
  gSmall.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
