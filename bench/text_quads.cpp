// Word quads for every page of a text-heavy document, against the engine's
// word finder alone on the same pages and against raw MuPDF extracting the
// same pages' text with its character quads: each pass starts a fresh
// finder, so every side extracts the text; the quads side adds the
// geometry on top.
#include "BenchPdf.h"
#include "PageView/YSWordQuad.h"
#include "TimesReporter.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Every loop and both per-page figures use this count, so it has to match the number of pages
// document() writes.
constexpr int kPages = 40;

DDDoc gDoc = nullptr;
std::string gPath;

// Builds and opens the test document on the first call and returns the cached handle afterwards.
// It also sets gPath, which the MuPDF benchmark needs to open the same file.
DDDoc document()
{
  if (gDoc)
    return gDoc;
  // The process id in the directory name keeps two runs at the same time from writing over each
  // other's file.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("text_quads-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(dir);
  CoreLibInitMac("/nonexistent/resources/", nullptr, dir.c_str());
  std::vector<std::string> contents;
  for (int i = 0; i < kPages; ++i)
    contents.push_back(pageContent(i, 0, 60));
  gPath = dir + "/text.pdf";
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the engine opens it.
  std::ofstream(gPath, std::ios::binary) << buildPdf(contents);
  DUPathName p = DUPathFromPlatformPath(gPath.c_str());
  gDoc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  return gDoc;
}

// The raw side: the visible words of each page and their character quads.
void BM_EngineWordFinder(benchmark::State& state)
{
  // Fetched before the loop, so creating and opening the document stays out of the timing.
  DDDoc doc = document();
  for (auto _ : state) {
    DDWordFinder finder = DDDocCreateWordFinderUCS(doc, 0, 4, nullptr);
    for (int page = 0; page < kPages; ++page) {
      DDWord* words = nullptr;
      int32_t count = 0;
      DDWordFinderAcquireVisibleWordList(finder, page, nullptr, &words, nullptr, nullptr, &count);
      // A page that yields no words leaves count at 0 and skips this loop. The page's word list is
      // released only after its words have been read.
      for (int32_t i = 0; i < count; ++i) {
        DDWord word = DDWordFinderGetNthWord(finder, i);
        _t_DUFixedQuad q;
        for (int c = 0; c < DDWordGetLength(word); ++c)
          DDWordGetCharQuad(word, c, &q);
        benchmark::DoNotOptimize(q);
      }
      DDWordFinderReleaseWordList(finder, page);
    }
    DDWordFinderDestroy(finder);
  }
  // An item is a page: 10 iterations count as 400 items, so the reported rate is pages per second.
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_EngineWordFinder)->Unit(benchmark::kMillisecond);

// Raw MuPDF: each page's structured text, every character's quad read.
void BM_MuPdfTextQuads(benchmark::State& state)
{
  // Called for its side effect: gPath is empty until the document has been built.
  document();
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  fz_document* doc = fz_open_document(ctx, gPath.c_str());
  for (auto _ : state) {
    for (int page = 0; page < kPages; ++page) {
      fz_stext_page* text = fz_new_stext_page_from_page_number(ctx, doc, page, nullptr);
      for (fz_stext_block* b = text->first_block; b; b = b->next) {
        // The block's content is a union, and its text member holds lines only for this block
        // type.
        if (b->type != FZ_STEXT_BLOCK_TEXT)
          continue;
        for (fz_stext_line* l = b->u.t.first_line; l; l = l->next)
          for (fz_stext_char* c = l->first_char; c; c = c->next)
            benchmark::DoNotOptimize(c->quad);
      }
      // Dropped after each page, so the next pass has to extract the text again.
      fz_drop_stext_page(ctx, text);
    }
  }
  fz_drop_document(ctx, doc);
  fz_drop_context(ctx);
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_MuPdfTextQuads)->Unit(benchmark::kMillisecond);

void BM_PageWordQuads(benchmark::State& state)
{
  DDDoc doc = document();
  for (auto _ : state) {
    // Created with the same arguments as in the engine-only benchmark, so the ratio of the two
    // reflects the work on the quads.
    DDWordFinder finder = DDDocCreateWordFinderUCS(doc, 0, 4, nullptr);
    for (int page = 0; page < kPages; ++page)
      benchmark::DoNotOptimize(GetPageWordQuad(finder, page));
    DDWordFinderDestroy(finder);
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_PageWordQuads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double raw = reporter.time("BM_EngineWordFinder");
  const double ours = reporter.time("BM_PageWordQuads");
  const double mupdf = reporter.time("BM_MuPdfTextQuads");
  // Raw and mupdf are divisors, so the summary needs all three times. They cover a whole pass: 80
  // ms over 40 pages prints as 2 ms per page.
  if (raw > 0 && ours > 0 && mupdf > 0)
    std::printf("per page: word quads %.3f ms, engine word finder %.3f ms (ratio %.2f), raw "
                "MuPDF text with quads %.3f ms (ratio %.2f)\n",
                ours / kPages, raw / kPages, ours / raw, mupdf / kPages, ours / mupdf);
  // Still null when no benchmark that needs the document has run.
  if (gDoc)
    DDDocClose(gDoc);
  benchmark::Shutdown();
  return 0;
}
