// Page insertion through the page operations, against raw MuPDF doing the
// same in the same run:
// - insert every page of a 1,000-page file after the last page of another
//   1,000-page document, as a direct insertion of one file does;
// - open the new pages dialog on a 5,000-page document, which reads every
//   page's crop box and rotation to propose the page size; the raw side
//   reads the same boxes through MuPDF.
// Each timed run opens the documents afresh; medians of the runs decide.
//
// Target: Tessarin <= 1.3 x raw + 20 ms for each.
#include "BenchClock.h"
#include "BenchCompare.h"
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/YSNewPagesWindowController.h"
#include "DVAPI/ModalRunner.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QDialog>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kDocPages = 1000;
constexpr int kLargePages = 5000;
constexpr int kRuns = 3;

BenchDocument gDoc;
std::string gSource;
std::string gLarge;

// Closes every dialog at once, as Cancel would.
class CancellingRunner final : public ModalRunner {
public:
  int run(QDialog&) override { return QDialog::Rejected; }
};

DDDoc openEngineDoc(const std::string& path)
{
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  DDDoc doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  return doc;
}

double tessarinInsertMs()
{
  const auto start = Clock::now();
  DDDoc target = openEngineDoc(gDoc.path);
  DDDoc source = openEngineDoc(gSource);
  {
    BenchDoc doc(target, true);
    InsertPages(DVDocFromImpl(&doc), kDocPages - 1, source, 0, kDocPages);
  }
  DDDocClose(source);
  DDDocClose(target);
  return msSince(start);
}

double rawInsertMs(fz_context* ctx)
{
  const auto start = Clock::now();
  pdf_document* dst = nullptr;
  pdf_document* src = nullptr;
  pdf_graft_map* map = nullptr;
  fz_var(dst);
  fz_var(src);
  fz_var(map);
  fz_try(ctx)
  {
    dst = pdf_open_document(ctx, gDoc.path.c_str());
    src = pdf_open_document(ctx, gSource.c_str());
    map = pdf_new_graft_map(ctx, dst);
    for (int i = 0; i < kDocPages; ++i)
      pdf_graft_mapped_page(ctx, map, -1, src, i);
  }
  fz_always(ctx)
  {
    pdf_drop_graft_map(ctx, map);
    pdf_drop_document(ctx, src);
    pdf_drop_document(ctx, dst);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to insert: %s\n", fz_caught_message(ctx));
  }
  return msSince(start);
}

double tessarinNewPagesDialogMs()
{
  const auto start = Clock::now();
  DDDoc pd = openEngineDoc(gLarge);
  {
    BenchDoc doc(pd, false);
    CancellingRunner runner;
    ModalRunner* previous = ModalRunner::install(&runner);
    YSNewPagesWindowController dialog;
    dialog.runModal(DVDocFromImpl(&doc));
    // Every page is Letter: the dialog proposes it only after reading all.
    if (dialog.popupSize()->currentIndex() != 6)
      std::fprintf(stderr, "the dialog did not read the page sizes\n");
    ModalRunner::install(previous);
  }
  DDDocClose(pd);
  return msSince(start);
}

double rawPageSizesMs(fz_context* ctx)
{
  const auto start = Clock::now();
  pdf_document* doc = nullptr;
  fz_var(doc);
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gLarge.c_str());
    // One pass over the page tree, as the engine makes.
    pdf_load_page_tree(ctx, doc);
    const int pages = pdf_count_pages(ctx, doc);
    float area = 0;
    for (int i = 0; i < pages; ++i) {
      pdf_obj* page = pdf_lookup_page_obj(ctx, doc, i);
      pdf_obj* box = pdf_dict_get_inheritable(ctx, page, PDF_NAME(CropBox));
      if (!box)
        box = pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox));
      const fz_rect r = pdf_to_rect(ctx, box);
      const int rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)));
      area += (r.x1 - r.x0) * (r.y1 - r.y0) + static_cast<float>(rotate);
    }
    pdf_drop_page_tree(ctx, doc);
    benchmark::DoNotOptimize(area);
  }
  fz_always(ctx)
  {
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to read the pages: %s\n", fz_caught_message(ctx));
  }
  return msSince(start);
}

void compare(benchmark::State& state, const char* what, double (*tessarin)(),
             double (*raw)(fz_context*))
{
  compareWithRaw(state, what, tessarin, raw, kRuns, 1.3, 20);
}

void BM_InsertThousandPages(benchmark::State& state)
{
  compare(state, "insert 1,000 pages into 1,000", &tessarinInsertMs, &rawInsertMs);
}
BENCHMARK(BM_InsertThousandPages)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NewPagesDialogOnFiveThousandPages(benchmark::State& state)
{
  compare(state, "new pages dialog on 5,000 pages", &tessarinNewPagesDialogMs, &rawPageSizesMs);
}
BENCHMARK(BM_NewPagesDialogOnFiveThousandPages)->Iterations(1)->Unit(benchmark::kMillisecond);

std::string writeDoc(const char* name, int pages, int curves, int textLines)
{
  std::vector<std::string> contents;
  for (int i = 0; i < pages; ++i)
    contents.push_back(pageContent(i, curves, textLines));
  const std::string path = gDoc.folder + "/" + name;
  std::ofstream(path, std::ios::binary) << buildPdf(contents);
  return path;
}

void setUp()
{
  gDoc.create("ins", "target.pdf", kDocPages, 10, 5);
  gSource = writeDoc("source.pdf", kDocPages, 10, 5);
  gLarge = writeDoc("large.pdf", kLargePages, 0, 1);
}

void tearDown()
{
  std::remove(gSource.c_str());
  std::remove(gLarge.c_str());
  gDoc.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
