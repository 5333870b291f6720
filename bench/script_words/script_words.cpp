// Every word of 20 pages of text read with getPageNthWord from a script
// against a raw loop that takes each page's word list once, in one run, each side on
// a freshly opened document. Counter: ratio (script / raw, target <= 2).
#include "../BenchQtMain.h"
#include "../BenchScriptEngine.h"
#include "EScriptRuntime.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 20;

BenchDocument gFile;

size_t rawLoop(DDDoc doc)
{
  size_t bytes = 0;
  DDWordFinder finder = DDDocCreateWordFinderUCS(doc, 0, 4, nullptr);
  char buffer[260];
  for (int p = 0; p < kPages; ++p) {
    int32_t count = 0;
    DDWord* words = nullptr;
    DDWordFinderAcquireVisibleWordList(finder, p, nullptr, &words, nullptr, nullptr, &count);
    for (int32_t i = 0; i < count; ++i) {
      DDWord word = DDWordFinderGetNthWord(finder, i);
      const uint8_t length = DDWordGetLengthExcludeSoftHyphen(word);
      DDWordGetStringExcludeSoftHyphen(word, buffer, length);
      DUText text = DUTextFromSizedUnicode(buffer, 0, length);
      bytes += std::string(DUTextGetEncoded(text, 2)).size();
      DUTextDestroy(text);
    }
    DDWordFinderReleaseWordList(finder, p);
  }
  DDWordFinderDestroy(finder);
  return bytes;
}

const char kScriptLoop[] =
    "var s = 0; for (var p = 0; p < 20; ++p) { var n = doc.getPageNumWords(p); "
    "for (var i = 0; i < n; ++i) s += doc.getPageNthWord(p, i).length; } s";

void ScriptWords(benchmark::State& state)
{
  const std::string& path = gFile.path;
  std::array<void*, kESHFTCount> table{};
  const ESHFTView* es = bench_script::start(table);
  double scriptSeconds = 0, rawSeconds = 0, warmSeconds = 0;
  for (auto _ : state) {
    DDDoc doc = bench_script::openDoc(path);
    es->createObject(es->globalContext(nullptr), DUAtomFromString("Doc"), "doc", es->globalObject(),
                     &doc);
    ESValue result = 0;
    // The document's engine is made by its first script, before the timer,
    // as the raw side opens its document before its own.
    es->runScript(doc, "0", &result);
    auto t0 = std::chrono::steady_clock::now();
    es->runScript(doc, kScriptLoop, &result);
    auto t1 = std::chrono::steady_clock::now();
    // Again over the word lists the first pass left in the cache.
    es->runScript(doc, kScriptLoop, &result);
    warmSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    EScriptRuntime::shared().dropDocument(doc);
    DDDocClose(doc);
    doc = bench_script::openDoc(path);
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(rawLoop(doc));
    auto t3 = std::chrono::steady_clock::now();
    DDDocClose(doc);
    scriptSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  state.counters["script_ms"] = 1000 * scriptSeconds / double(state.iterations());
  state.counters["warm_ms"] = 1000 * warmSeconds / double(state.iterations());
  state.counters["raw_ms"] = 1000 * rawSeconds / double(state.iterations());
  state.counters["ratio"] = rawSeconds > 0 ? scriptSeconds / rawSeconds : 0;
  EScriptRuntime::shared().reset();
}
BENCHMARK(ScriptWords)->Unit(benchmark::kMillisecond)->Iterations(5);

void setUp()
{
  gFile.create("script-words", "words.pdf", kPages, 0, 40);
}

void tearDown()
{
  gFile.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
