// Cropping against raw MuPDF doing the same in the same run:
// - remove white margins on 1,000 pages (each page cropped to its content's
//   bounding box, with the undo record) against MuPDF's own bounding-box
//   device over every page setting /CropBox;
// - the crop dialog's preview render of a page against a raw render of the
//   same pixel size.
// Each timed run opens the document afresh; medians of the runs decide.
//
// Target: Tessarin <= 1.2 x raw + 10 ms for each.
#include "BenchClock.h"
#include "BenchCompare.h"
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/YSCropPreviewView.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kDocPages = 1000;
constexpr int kRuns = 3;
constexpr int kPreviewWidth = 298;
constexpr int kPreviewHeight = 398;

BenchDocument gDoc;
// The preview's pixel size, as the dialog's render chose it.
int gPixelWidth = 0;
int gPixelHeight = 0;

double tessarinRemoveWhiteMs()
{
  const auto start = Clock::now();
  DDDoc pd = gDoc.open();
  {
    BenchDoc doc(pd, true);
    std::vector<int32_t> pages(kDocPages);
    std::iota(pages.begin(), pages.end(), 0);
    CropPages(DVDocFromImpl(&doc), pages.data(), kDocPages, true, nullptr);
  }
  DDDocClose(pd);
  return msSince(start);
}

double rawRemoveWhiteMs(fz_context* ctx)
{
  const auto start = Clock::now();
  pdf_document* doc = nullptr;
  fz_var(doc);
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gDoc.path.c_str());
    const int pages = pdf_count_pages(ctx, doc);
    for (int i = 0; i < pages; ++i) {
      fz_page* page = fz_load_page(ctx, &doc->super, i);
      fz_rect box = fz_empty_rect;
      fz_device* dev = fz_new_bbox_device(ctx, &box);
      fz_run_page_contents(ctx, page, dev, fz_identity, nullptr);
      fz_close_device(ctx, dev);
      fz_drop_device(ctx, dev);
      fz_drop_page(ctx, page);
      pdf_obj* obj = pdf_lookup_page_obj(ctx, doc, i);
      pdf_dict_put_rect(ctx, obj, PDF_NAME(CropBox), box);
    }
  }
  fz_always(ctx)
  {
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to find the boxes: %s\n", fz_caught_message(ctx));
  }
  return msSince(start);
}

double tessarinPreviewMs()
{
  const auto start = Clock::now();
  DDDoc pd = gDoc.open();
  const QImage image = DrawPageImage(pd, 0, 0, kPreviewWidth, kPreviewHeight);
  gPixelWidth = image.width();
  gPixelHeight = image.height();
  DDDocClose(pd);
  return msSince(start);
}

double rawPreviewMs(fz_context* ctx)
{
  const auto start = Clock::now();
  fz_document* doc = nullptr;
  fz_page* page = nullptr;
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  fz_var(doc);
  fz_var(page);
  fz_var(pix);
  fz_var(dev);
  fz_try(ctx)
  {
    fz_register_document_handlers(ctx);
    doc = fz_open_document(ctx, gDoc.path.c_str());
    page = fz_load_page(ctx, doc, 0);
    const fz_rect bounds = fz_bound_page(ctx, page);
    const fz_matrix ctm =
        fz_scale(gPixelWidth / (bounds.x1 - bounds.x0), gPixelHeight / (bounds.y1 - bounds.y0));
    pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), gPixelWidth, gPixelHeight, nullptr, 1);
    fz_clear_pixmap_with_value(ctx, pix, 0xff);
    dev = fz_new_draw_device(ctx, ctm, pix);
    fz_run_page_contents(ctx, page, dev, fz_identity, nullptr);
    fz_close_device(ctx, dev);
  }
  fz_always(ctx)
  {
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
    fz_drop_page(ctx, page);
    fz_drop_document(ctx, doc);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed to render: %s\n", fz_caught_message(ctx));
  }
  return msSince(start);
}

void BM_RemoveWhiteMargins(benchmark::State& state)
{
  compareWithRaw(state, "remove white margins on 1,000 pages", &tessarinRemoveWhiteMs,
                 &rawRemoveWhiteMs, kRuns, 1.2, 10);
}
BENCHMARK(BM_RemoveWhiteMargins)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PreviewRender(benchmark::State& state)
{
  compareWithRaw(state, "crop preview render", &tessarinPreviewMs, &rawPreviewMs, 9, 1.2, 10);
}
BENCHMARK(BM_PreviewRender)->Iterations(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  gDoc.create("crop", "pages.pdf", kDocPages, 30, 20);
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
