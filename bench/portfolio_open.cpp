// Opening a portfolio of 1,000 members in 20 folders in its tab until the
// navigator holds the current folder's items (collection read, tree built
// and sorted, navigator filled), against raw MuPDF opening the same file and
// walking its /EmbeddedFiles name tree and /Folders, in the same run; and
// the rebuild of the tree after a save of the portfolio against that first
// load.
//
// Targets: the tab <= 2 x raw + 100 ms; the rebuild <= 1.3 x the first load.
#include "BenchClock.h"
#include "BenchCompare.h"
#include "BenchQtMain.h"

#include "Common/LocalizedString.h"
#include "Document/YSDoc.h"
#include "Package/PackageData.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFolders = 20;
constexpr int kMembers = 1000;
constexpr int kRuns = 5;
// The root folder lists the folders and every 21st member.
constexpr int kRootItems = kFolders + (kMembers + kFolders) / (kFolders + 1);

BenchDocument gDoc;
int gListed = 0;
int gRawSeen = 0;
double gFirstLoadMs = 0;

void writePortfolio()
{
  DDDoc doc = gDoc.open();
  tessarin::test::PortfolioFixture fx(doc);
  const DabObj root = fx.root(kFolders + 1);
  for (int f = 1; f <= kFolders; ++f)
    fx.addFolder(root, f, ("Folder " + std::to_string(f)).c_str());
  for (int m = 0; m < kMembers; ++m) {
    const std::string name = "member " + std::to_string((m * 7919) % kMembers) + ".pdf";
    fx.addMember(m % (kFolders + 1), name.c_str(), "a member");
  }
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
}

void setUp()
{
  gDoc.create("portfolio-open", "portfolio.pdf", 1, 0, 0);
  LocalizedString::SetResourceFolder(QStringLiteral(PORTFOLIO_BENCH_RESOURCES));
  writePortfolio();
}

void tearDown()
{
  gDoc.remove();
}

// The document as the tab gets it: a model document over the opened file.
YSDoc* openModelDoc()
{
  auto* doc = new YSDoc;
  doc->setPdDoc(gDoc.open());
  doc->setFilePath(QString::fromStdString(gDoc.path));
  return doc;
}

// The current folder's items in the navigator's tile grid or details table.
int listedItems(YSDocPortfolioViewController* tab)
{
  int most = 0;
  for (const QAbstractItemView* view : tab->view()->findChildren<QAbstractItemView*>())
    if (view->model())
      most = std::max(most, view->model()->rowCount());
  return most;
}

double tabMs()
{
  const auto start = Clock::now();
  YSDoc* doc = openModelDoc();
  auto* tab = YSDocPortfolioViewController::createWithDocument(doc);
  tab->view();
  const double ms = msSince(start);
  gListed = listedItems(tab);
  delete tab;
  delete doc;
  return ms;
}

void walkFolders(fz_context* ctx, pdf_obj* folder, int& seen, int depth = 0)
{
  for (pdf_obj* child = pdf_dict_gets(ctx, folder, "Child"); child && depth < 64;
       child = pdf_dict_gets(ctx, child, "Next")) {
    ++seen;
    walkFolders(ctx, child, seen, depth + 1);
  }
}

void walkNames(fz_context* ctx, pdf_obj* node, int& seen, int depth = 0)
{
  if (!node || depth > 32)
    return;
  pdf_obj* pairs = pdf_dict_get(ctx, node, PDF_NAME(Names));
  for (int i = 0; i + 1 < pdf_array_len(ctx, pairs); i += 2) {
    pdf_obj* spec = pdf_array_get(ctx, pairs, i + 1);
    if (pdf_is_string(ctx, pdf_dict_get(ctx, spec, PDF_NAME(UF))) ||
        pdf_is_string(ctx, pdf_dict_get(ctx, spec, PDF_NAME(F))))
      ++seen;
  }
  pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
  for (int i = 0; i < pdf_array_len(ctx, kids); ++i)
    walkNames(ctx, pdf_array_get(ctx, kids, i), seen, depth + 1);
}

double rawMs(fz_context* ctx)
{
  pdf_document* doc = nullptr;
  fz_var(doc);
  double ms = 0;
  fz_try(ctx)
  {
    const auto start = Clock::now();
    doc = pdf_open_document(ctx, gDoc.path.c_str());
    pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    int seen = 0;
    walkNames(ctx, pdf_dict_getp(ctx, catalog, "Names/EmbeddedFiles"), seen);
    walkFolders(ctx, pdf_dict_getp(ctx, catalog, "Collection/Folders"), seen);
    ms = msSince(start);
    gRawSeen = seen;
  }
  fz_always(ctx)
  {
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to walk: %s\n", fz_caught_message(ctx));
  }
  return ms;
}

void BM_OpenPortfolioTab(benchmark::State& state)
{
  compareWithRaw(state, "portfolio tab of 1,000 members in 20 folders, navigator filled", &tabMs,
                 &rawMs, kRuns, 2.0, 100);
  state.counters["listed"] = gListed;
  if (gRawSeen != kMembers + kFolders || gListed != kRootItems)
    state.SkipWithError("the walks did not see the portfolio");
}
BENCHMARK(BM_OpenPortfolioTab)->Iterations(1)->Unit(benchmark::kMillisecond);

// The rebuild after a save, against the tab's own first load of the same
// file in the same run. The tab is on screen when its portfolio is saved,
// showing the cover; the save itself is left out (the tab is locked while
// it runs) and the rebuild is timed over the document as the save left it.
void BM_ReloadAfterSave(benchmark::State& state)
{
  std::vector<double> firsts, reloads;
  for (auto _ : state) {
    for (int run = 0; run <= kRuns; ++run) {
      YSDoc* doc = openModelDoc();
      auto* tab = YSDocPortfolioViewController::createWithDocument(doc);
      auto start = Clock::now();
      tab->view();
      const double first = msSince(start);
      tab->view()->resize(1000, 700);
      tab->view()->show();
      QCoreApplication::processEvents();
      tab->setAttachmentLock(true);
      DDDocSave(doc->pdDoc(), DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
      tab->setAttachmentLock(false);
      start = Clock::now();
      tab->ReloadPackageItem();
      const double reload = msSince(start);
      if (listedItems(tab) != kRootItems)
        state.SkipWithError("the rebuild left the navigator empty");
      // The first run warms up.
      if (run > 0) {
        firsts.push_back(first);
        reloads.push_back(reload);
      }
      delete tab;
      delete doc;
    }
  }
  gFirstLoadMs = median(firsts);
  const double reload = median(reloads);
  const double ratio = gFirstLoadMs > 0 ? reload / gFirstLoadMs : 0;
  state.counters["first_load_ms"] = gFirstLoadMs;
  state.counters["reload_ms"] = reload;
  state.counters["ratio"] = ratio;
  std::printf("reload after save: %.1f ms against a first load of %.1f ms (%.2fx, target <= "
              "1.3x: %s)\n",
              reload, gFirstLoadMs, ratio, ratio <= 1.3 ? "met" : "missed");
}
BENCHMARK(BM_ReloadAfterSave)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
