// Find over a 3,000-page document: every match of a common word counted by
// the searching thread, against raw MuPDF (structured text and its search,
// page by page) on the same file in the same run; and how soon the first
// match on a later page reaches the main thread.
#include "BenchClock.h"
#include "BenchQtMain.h"
#include "BenchWordLists.h"
#include "FindEngineDirect.h"
#include "FindSearch.h"
#include "TimesReporter.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <QCoreApplication>
#include <QEventLoop>

#include <thread>
#include <vector>

namespace {

constexpr int kPages = 3000;
// Lines of text per page; each holds "the" twice.
constexpr int kLines = 20;
// The page of the only "xylophone", some way after the current page 0.
constexpr int kRarePage = 40;

BenchDocument gFile;
DDDoc gDoc = nullptr;
int gRawCount = 0;
int gOurCount = 0;
std::vector<double> gFirstMs;

void setUp()
{
  gFile.create("find", "find.pdf", 0, 0, 0);
  std::vector<std::string> contents;
  for (int i = 0; i < kPages; ++i) {
    std::string c = pageContent(i, 0, kLines);
    if (i == kRarePage)
      c += "BT /F1 10 Tf 40 40 Td (a xylophone) Tj ET\n";
    contents.push_back(c);
  }
  std::ofstream(gFile.path, std::ios::binary) << buildPdf(contents);
  DUPathName path = DUPathFromPlatformPath(gFile.path.c_str());
  gDoc = DDDocOpen(path, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), path);
}

void tearDown()
{
  DDDocClose(gDoc);
  gFile.remove();
  std::printf("matches: raw %d, find %d\n", gRawCount, gOurCount);
  if (!gFirstMs.empty())
    std::printf("first match on page %d: median %.1f ms\n", kRarePage + 1, median(gFirstMs));
}

// The raw side: each page's structured text, searched for the word.
void BM_MuPDFSearch(benchmark::State& state)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  fz_document* doc = fz_open_document(ctx, gFile.path.c_str());
  fz_stext_options options{};
  options.flags = FZ_STEXT_PRESERVE_WHITESPACE | FZ_STEXT_MEDIABOX_CLIP;
  std::vector<fz_quad> hits(4096);
  for (auto _ : state) {
    int count = 0;
    for (int i = 0; i < kPages; ++i) {
      fz_page* page = fz_load_page(ctx, doc, i);
      fz_stext_page* text = fz_new_stext_page_from_page(ctx, page, &options);
      count += fz_search_stext_page(ctx, text, "the", nullptr, hits.data(), int(hits.size()));
      fz_drop_stext_page(ctx, text);
      fz_drop_page(ctx, page);
    }
    gRawCount = count;
  }
  fz_drop_document(ctx, doc);
  fz_drop_context(ctx);
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_MuPDFSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine's word lists as selection and copy read them, on the main
// thread through the document.
void BM_EngineWordLists(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(readWordLists(gDoc, kPages));
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_EngineWordLists)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine's share of find's side: the same lists read on another
// thread, as the search reads them.
void BM_EngineWordListsOffMainThread(benchmark::State& state)
{
  for (auto _ : state) {
    std::thread([] {
      DUExceptionMgrCreate(nullptr);
      benchmark::DoNotOptimize(readWordLists(gDoc, kPages));
      DUExceptionMgrRelease(nullptr);
    }).join();
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_EngineWordListsOffMainThread)->Unit(benchmark::kMillisecond)->Iterations(3);

// Find's side: the searching thread over the whole document, its results
// handed to this (the main) thread.
void BM_FindSearch(benchmark::State& state)
{
  int count = 0;
  QEventLoop loop;
  FindSearch search(FindEngineDirect(),
                    {[&](int32_t, std::vector<FindMatch> m) { count += int(m.size()); },
                     [](int32_t, int32_t) {}, [&](int32_t) { loop.quit(); }});
  const std::u16string query = FindFoldQuery(u"the", false);
  for (auto _ : state) {
    count = 0;
    search.start(gDoc, 0, query, {});
    // The main thread waits idle, as the program's does between events.
    loop.exec();
    gOurCount = count;
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_FindSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the start of a search on page 0 to the first match, on a later page.
void BM_FirstMatchOnALaterPage(benchmark::State& state)
{
  QEventLoop loop;
  FindSearch search(FindEngineDirect(), {[&](int32_t, std::vector<FindMatch>) { loop.quit(); },
                                         [](int32_t, int32_t) {}, [](int32_t) {}});
  const std::u16string query = FindFoldQuery(u"xylophone", false);
  for (auto _ : state) {
    const auto start = Clock::now();
    search.start(gDoc, 0, query, {});
    loop.exec();
    gFirstMs.push_back(msSince(start));
    search.cancel();
  }
}
BENCHMARK(BM_FirstMatchOnALaterPage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  setUp();
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double raw = reporter.time("BM_MuPDFSearch/iterations:3");
  const double ours = reporter.time("BM_FindSearch/iterations:3");
  if (raw > 0 && ours > 0)
    std::printf("all matches of \"the\" in %d pages: raw %.0f ms, find %.0f ms, ratio %.2f\n",
                kPages, raw, ours, ours / raw);
  tearDown();
  benchmark::Shutdown();
  return 0;
}
