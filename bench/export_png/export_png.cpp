// Export of a 100-page document to PNG at 150 dpi, one file per page,
// through the conversion bundle's handler (the engine draws, Qt writes),
// against raw MuPDF drawing each page to a pixmap and saving it as PNG, in
// the same run. The export encodes a few pages at once on worker threads
// while the engine draws the next; the raw side is one thread, so its CPU
// time per page is the better figure for the encoder itself.
//
// Target: the export at most 1.3 x raw MuPDF.
#include "BenchQtMain.h"
#include "ConvertHandlers.h"
#include "ConvertImports.h"
#include "TimesReporter.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include <cstdio>
#include <string>

namespace {

constexpr int kPages = 100;
constexpr float kDpi = 150;

BenchDocument gDocument;

void fillImports()
{
#define FILL_ENGINE(table, selector, name) gConv.name = &::name;
  CONVERT_ENGINE_IMPORTS(FILL_ENGINE)
#undef FILL_ENGINE
}

void BM_ExportPng(benchmark::State& state)
{
  const ConvertHandlerCall call = ConvertHandlerFor("com.ynok.quarnel.png");
  const std::string target = gDocument.folder + "/ours.png";
  DUPathName path = DUPathFromPlatformPath(target.c_str());
  for (auto _ : state) {
    // Opened afresh each time, as Save As hands the handler a new copy.
    DDDoc doc = gDocument.open();
    if (call.convert(nullptr, 0, doc, path, DUGetDefaultFileSys(), nullptr, call.clientData) != 1)
      state.SkipWithError("export failed");
    DDDocClose(doc);
  }
  DUFileSysReleasePath(DUGetDefaultFileSys(), path);
}

void BM_MuPdfDrawAndSavePng(benchmark::State& state)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  for (auto _ : state) {
    fz_document* doc = fz_open_document(ctx, gDocument.path.c_str());
    const int count = fz_count_pages(ctx, doc);
    for (int i = 0; i < count; ++i) {
      fz_page* page = fz_load_page(ctx, doc, i);
      fz_pixmap* pixmap =
          fz_new_pixmap_from_page(ctx, page, fz_scale(kDpi / 72, kDpi / 72), fz_device_rgb(ctx), 0);
      const std::string file = gDocument.folder + "/raw_" + std::to_string(i + 1) + ".png";
      fz_save_pixmap_as_png(ctx, pixmap, file.c_str());
      fz_drop_pixmap(ctx, pixmap);
      fz_drop_page(ctx, page);
    }
    fz_drop_document(ctx, doc);
  }
  fz_drop_context(ctx);
}

BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MuPdfDrawAndSavePng)->Unit(benchmark::kMillisecond)->Iterations(3);

void removeOutputs()
{
  for (int i = 1; i <= kPages; ++i) {
    std::remove((gDocument.folder + "/ours_" + std::to_string(i) + ".png").c_str());
    std::remove((gDocument.folder + "/raw_" + std::to_string(i) + ".png").c_str());
  }
}

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  gDocument.create("export-png", "pages.pdf", kPages, 40, 30);
  fillImports();
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.time("BM_ExportPng/iterations:3");
  const double raw = reporter.time("BM_MuPdfDrawAndSavePng/iterations:3");
  if (raw > 0 && ours > 0)
    std::printf("%d pages to PNG at %.0f dpi: raw MuPDF %.0f ms, export %.0f ms, ratio %.2f "
                "(target <= 1.3: %s)\n",
                kPages, double(kDpi), raw, ours, ours / raw, ours <= 1.3 * raw ? "met" : "missed");
  removeOutputs();
  gDocument.remove();
  benchmark::Shutdown();
  return 0;
}
