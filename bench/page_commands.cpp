// Page commands through the page operations and the engine's save, against
// raw MuPDF doing the same in the same run:
// - rotate every page of a 2,000-page document by 90 degrees (with the undo
//   record) and save it in full;
// - extract 200 of its pages, each into a file of its own, as the extract
//   dialog does when it writes pages as files.
// Each timed run opens the document afresh; medians of the runs decide.
// The engine's save is durable (the file and its folder are synced before
// it answers), so the raw side syncs what it wrote too; MuPDF alone leaves
// that to the caller.
//
// Target: Tessarin <= 1.5 x raw + 50 ms for each.
#include "BenchClock.h"
#include "BenchCompare.h"
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDocPages = 2000;
constexpr int kExtracted = 200;
constexpr int kRuns = 3;

BenchDocument gDoc;

std::string outPath(const std::string& name)
{
  return gDoc.folder + "/" + name;
}

// The extracted pages: every tenth page.
int extractedPage(int i)
{
  return i * (kDocPages / kExtracted);
}

double tessarinRotateMs()
{
  const auto start = Clock::now();
  DDDoc pd = gDoc.open();
  {
    BenchDoc doc(pd, true);
    std::vector<int32_t> pages(kDocPages);
    std::iota(pages.begin(), pages.end(), 0);
    RotatePages(DVDocFromImpl(&doc), pages.data(), kDocPages, 90);
    DUPathName out = DUPathFromPlatformPath(outPath("rotated.pdf").c_str());
    DDDocSave(pd, DD_SAVE_FULL, out, nullptr, nullptr, nullptr);
    DUFileSysReleasePath(DUGetDefaultFileSys(), out);
  }
  DDDocClose(pd);
  return msSince(start);
}

pdf_write_options fullSaveOptions()
{
  // As the engine's full save writes: unused objects dropped, streams
  // compressed.
  pdf_write_options opts = pdf_default_write_options;
  opts.do_garbage = 1;
  opts.do_compress = 1;
  opts.do_compress_images = 1;
  opts.do_compress_fonts = 1;
  return opts;
}

void syncPath(const std::string& path, int flags)
{
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

// MuPDF's save followed by the syncs the engine's save makes.
void rawDurableSave(fz_context* ctx, pdf_document* doc, const std::string& path)
{
  const pdf_write_options opts = fullSaveOptions();
  pdf_save_document(ctx, doc, path.c_str(), &opts);
  syncPath(path, O_RDONLY);
  syncPath(gDoc.folder, O_RDONLY | O_DIRECTORY);
}

double rawRotateMs(fz_context* ctx)
{
  const auto start = Clock::now();
  pdf_document* doc = nullptr;
  fz_var(doc);
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gDoc.path.c_str());
    const int pages = pdf_count_pages(ctx, doc);
    for (int i = 0; i < pages; ++i) {
      pdf_obj* page = pdf_lookup_page_obj(ctx, doc, i);
      const int rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)));
      pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), (rotate + 90) % 360);
    }
    rawDurableSave(ctx, doc, outPath("rotated-raw.pdf"));
  }
  fz_always(ctx)
  {
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to rotate: %s\n", fz_caught_message(ctx));
  }
  return msSince(start);
}

double tessarinExtractMs()
{
  const auto start = Clock::now();
  DDDoc pd = gDoc.open();
  for (int i = 0; i < kExtracted; ++i) {
    const int page = extractedPage(i);
    const QString path =
        QString::fromStdString(outPath("pages " + std::to_string(page + 1) + ".pdf"));
    ExtractPages(pd, nullptr, path, page, nullptr, 1);
  }
  DDDocClose(pd);
  return msSince(start);
}

double rawExtractMs(fz_context* ctx)
{
  const auto start = Clock::now();
  pdf_document* src = nullptr;
  pdf_document* dst = nullptr;
  fz_var(src);
  fz_var(dst);
  fz_try(ctx)
  {
    src = pdf_open_document(ctx, gDoc.path.c_str());
    for (int i = 0; i < kExtracted; ++i) {
      const int page = extractedPage(i);
      dst = pdf_create_document(ctx);
      pdf_graft_page(ctx, dst, -1, src, page);
      rawDurableSave(ctx, dst, outPath("raw pages " + std::to_string(page + 1) + ".pdf"));
      pdf_drop_document(ctx, dst);
      dst = nullptr;
    }
  }
  fz_always(ctx)
  {
    pdf_drop_document(ctx, dst);
    pdf_drop_document(ctx, src);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to extract: %s\n", fz_caught_message(ctx));
  }
  return msSince(start);
}

void removeOutputs()
{
  std::remove(outPath("rotated.pdf").c_str());
  std::remove(outPath("rotated-raw.pdf").c_str());
  for (int i = 0; i < kExtracted; ++i) {
    const std::string n = std::to_string(extractedPage(i) + 1);
    std::remove(outPath("pages " + n + ".pdf").c_str());
    std::remove(outPath("raw pages " + n + ".pdf").c_str());
  }
}

void compare(benchmark::State& state, const char* what, double (*tessarin)(),
             double (*raw)(fz_context*))
{
  compareWithRaw(state, what, tessarin, raw, kRuns, 1.5, 50);
  removeOutputs();
}

void BM_RotateAllAndSave(benchmark::State& state)
{
  compare(state, "rotate 2,000 pages and save", &tessarinRotateMs, &rawRotateMs);
}
BENCHMARK(BM_RotateAllAndSave)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ExtractPagesAsFiles(benchmark::State& state)
{
  compare(state, "extract 200 pages as files", &tessarinExtractMs, &rawExtractMs);
}
BENCHMARK(BM_ExtractPagesAsFiles)->Iterations(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  gDoc.create("pc", "pages.pdf", kDocPages, 30, 20);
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
