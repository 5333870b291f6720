// Select all and copy of a text-heavy document through the "Text" selection
// server, against MuPDF's own structured-text extraction of the same pages
// in the same run. Both sides start from pages whose words are not known
// yet: the copy side takes a fresh word finder each pass.
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"
#include "BenchWordLists.h"
#include "BuildinSelection/TextSelServer.h"
#include "TimesReporter.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kPages = 300;

BenchDocument gFile;

DDDoc gPd = nullptr;
BenchDoc gDoc;

void setUp()
{
  gFile.create("text-copy", "text.pdf", kPages, 0, 60);
  DUPathName p = DUPathFromPlatformPath(gFile.path.c_str());
  gPd = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  gDoc.setPdDoc(gPd);
}

void tearDown()
{
  DDDocClose(gPd);
  gFile.remove();
}

// The raw side: every page's structured text, as plain text. Like the copy
// it takes the text a user sees: glyphs wholly outside the page box are left
// out (the engine's visible word lists clip the same way).
void BM_MuPDFStructuredText(benchmark::State& state)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  fz_document* doc = fz_open_document(ctx, gFile.path.c_str());
  fz_stext_options options{};
  options.flags = FZ_STEXT_PRESERVE_WHITESPACE | FZ_STEXT_MEDIABOX_CLIP;
  for (auto _ : state) {
    size_t characters = 0;
    for (int i = 0; i < kPages; ++i) {
      fz_page* page = fz_load_page(ctx, doc, i);
      fz_stext_page* text = fz_new_stext_page_from_page(ctx, page, &options);
      fz_buffer* buffer = fz_new_buffer_from_stext_page(ctx, text);
      characters += fz_buffer_storage(ctx, buffer, nullptr);
      fz_drop_buffer(ctx, buffer);
      fz_drop_stext_page(ctx, text);
      fz_drop_page(ctx, page);
    }
    benchmark::DoNotOptimize(characters);
  }
  fz_drop_document(ctx, doc);
  fz_drop_context(ctx);
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_MuPDFStructuredText)->Unit(benchmark::kMillisecond);

// The engine's share of the copy: every page's visible word list alone.
void BM_EngineWordLists(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(readWordLists(gPd, kPages, 4));
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_EngineWordLists)->Unit(benchmark::kMillisecond);

void BM_SelectAllAndCopy(benchmark::State& state)
{
  DVDoc doc = DVDocFromImpl(&gDoc);
  for (auto _ : state) {
    DDWordFinder finder = DDDocCreateWordFinderUCS(gPd, 0, 4, nullptr);
    gDoc.setWordFinder(finder);
    auto* chain = static_cast<DDTextSelect>(TextSelSelectAll(doc, nullptr));
    benchmark::DoNotOptimize(TextSelCopy(doc, chain));
    while (chain) {
      DDTextSelect next = DDTextSelectGetNext(chain);
      DDTextSelectDestroy(chain);
      chain = next;
    }
    gDoc.setWordFinder(nullptr);
    DDWordFinderDestroy(finder);
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_SelectAllAndCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  setUp();
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double raw = reporter.time("BM_MuPDFStructuredText");
  const double ours = reporter.time("BM_SelectAllAndCopy");
  const double words = reporter.time("BM_EngineWordLists");
  if (raw > 0 && ours > 0)
    std::printf("%d pages: MuPDF structured text %.1f ms, select all + copy %.1f ms, ratio %.2f\n",
                kPages, raw, ours, ours / raw);
  if (raw > 0 && words > 0)
    std::printf("the engine's word lists alone: %.1f ms, ratio %.2f\n", words, words / raw);
  std::printf("copied %lld characters\n",
              static_cast<long long>(QGuiApplication::clipboard()->text().size()));
  tearDown();
  benchmark::Shutdown();
  return 0;
}
