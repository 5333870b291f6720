// Word quads for every page of a text-heavy document, against the engine's
// word finder alone on the same pages: each pass starts a fresh finder, so
// both sides extract the words; the quads side adds the geometry on top.
#include "BenchPdf.h"
#include "PageView/YSWordQuad.h"
#include "TimesReporter.h"

#include <folvane/folvane.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 40;

DDDoc gDoc = nullptr;

DDDoc document()
{
  if (gDoc)
    return gDoc;
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("text_quads-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(dir);
  CoreLibInitMac("/nonexistent/resources/", nullptr, dir.c_str());
  std::vector<std::string> contents;
  for (int i = 0; i < kPages; ++i)
    contents.push_back(pageContent(i, 0, 60));
  const std::string path = dir + "/text.pdf";
  std::ofstream(path, std::ios::binary) << buildPdf(contents);
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  gDoc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  return gDoc;
}

// The raw side: the visible words of each page and their character quads.
void BM_EngineWordFinder(benchmark::State& state)
{
  DDDoc doc = document();
  for (auto _ : state) {
    DDWordFinder finder = DDDocCreateWordFinderUCS(doc, 0, 4, nullptr);
    for (int page = 0; page < kPages; ++page) {
      DDWord* words = nullptr;
      int32_t count = 0;
      DDWordFinderAcquireVisibleWordList(finder, page, nullptr, &words, nullptr, nullptr, &count);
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
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_EngineWordFinder)->Unit(benchmark::kMillisecond);

void BM_PageWordQuads(benchmark::State& state)
{
  DDDoc doc = document();
  for (auto _ : state) {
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
  if (raw > 0 && ours > 0)
    std::printf("per page: word finder %.3f ms, word quads %.3f ms, ratio %.2f\n", raw / kPages,
                ours / kPages, ours / raw);
  if (gDoc)
    DDDocClose(gDoc);
  benchmark::Shutdown();
  return 0;
}
