// A 20 MiB data object made with createDataObject and read back through
// getDataObjectContents from a script, against the raw calls on the same
// bytes in the same run: a compressed stream made from memory and a decoded
// read of it. Counters: ratio (script / raw, target <= 1.3) and the peak
// memory each side adds, in copies of the value.
#include "../BenchMemory.h"
#include "../BenchQtMain.h"
#include "../BenchScriptEngine.h"
#include "../BenchViewerDoc.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

namespace {

// 20,971,520 bytes, a size the scripts repeat as literals: 32 letters times 655,360 in kMakeValue,
// and the count passed to read in kScript. Change them together, or the length check in
// ScriptDataObject fails.
constexpr size_t kBytes = 20u << 20;

BenchDocument gFile;
std::unique_ptr<BenchDoc> gDoc;

// Holds the address of gDoc, not of one document, so it can stay installed while each pass puts in
// a new BenchDoc.
BenchOneDocRegistry gRegistry(&gDoc);

// Letters a script and the raw side make alike.
const char kMakeValue[] = "var big = 'abcdefghijklmnopqrstuvwxyz012345'.repeat(655360); big.length";
// Relies on the variable big left by kMakeValue in the same document's engine. Its result is the
// length read back, which the benchmark checks.
const char kScript[] = "doc.createDataObject('big', big); "
                       "doc.getDataObjectContents('big').read(20971520).length";

// The output buffer is allocated in here, inside the timed and measured span, so one full copy of
// the value counts towards the raw side's peak.
size_t raw(DDDoc doc, const std::string& value)
{
  const DabDoc dab = DDDocGetDabDoc(doc);
  const DabObj attributes = DabNewDict(dab, 0, 2);
  DabDictPut(attributes, DUAtomFromString("Subtype"),
             DabNewName(dab, 0, DUAtomFromString("text/plain")));
  DabDictPut(attributes, DUAtomFromString("Filter"),
             DabNewName(dab, 0, DUAtomFromString("FlateDecode")));
  DUStm in = DUMemStmRdOpen(value.data(), value.size());
  const DabObj stream = DabNewStream(dab, 1, in, 0, 1, attributes, DabNewNull(), -1);
  DUStmClose(in);
  std::string back(kBytes, '\0');
  DUStm out = DabStreamOpenStm(stream, DAB_STM_DECODED);
  const size_t n = DUStmRead(back.data(), 1, back.size(), out);
  DUStmClose(out);
  return n;
}

double seconds(std::chrono::steady_clock::time_point since)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void ScriptDataObject(benchmark::State& state)
{
  std::array<void*, kESHFTCount> table{};
  const ESHFTView* es = bench_script::start(table);
  DVInstallDocumentRegistry(&gRegistry);
  double scriptSeconds = 0, rawSeconds = 0;
  long scriptKb = 0, rawKb = 0;
  for (auto _ : state) {
    DDDoc doc = bench_script::openDoc(gFile.path);
    gDoc = std::make_unique<BenchDoc>(doc);
    es->createObject(es->globalContext(nullptr), DUAtomFromString("Doc"), "doc", es->globalObject(),
                     &doc);
    ESValue result = 0;
    // Runs before the timer and the peak reset, so building the 20 MiB string is charged to
    // neither figure.
    es->runScript(doc, kMakeValue, &result);
    resetPeak();
    long before = peakKb();
    auto t0 = std::chrono::steady_clock::now();
    const bool ran = es->runScript(doc, kScript, &result);
    scriptSeconds += seconds(t0);
    int32_t length = 0;
    // SkipWithError does not leave the loop body, so the clean-up below still runs for a failed
    // pass.
    if (!ran || !es->valueToInt(nullptr, result, &length) || size_t(length) != kBytes)
      state.SkipWithError("the script did not read the value back whole");
    // Memory keeps the worst pass, while the times are summed and averaged.
    scriptKb = std::max(scriptKb, peakKb() - before);
    // The script state goes first, then the registry's wrapper, then the document, so neither
    // outlives the handle it was made with.
    EScriptRuntime::shared().dropDocument(doc);
    gDoc.reset();
    DDDocClose(doc);

    // The file is opened afresh, so the raw side does not work on a document that already holds
    // the script's data object.
    doc = bench_script::openDoc(gFile.path);
    std::string value;
    // 32 divides kBytes, so the appends end exactly at the reserved size and the string never
    // regrows.
    value.reserve(kBytes);
    while (value.size() < kBytes)
      value += "abcdefghijklmnopqrstuvwxyz012345";
    resetPeak();
    before = peakKb();
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(raw(doc, value));
    rawSeconds += seconds(t0);
    rawKb = std::max(rawKb, peakKb() - before);
    DDDocClose(doc);
  }
  const double n = double(state.iterations());
  // One copy is 20,480 KB, so a peak 61,440 KB above the start reads as 3 copies.
  const double copyKb = double(kBytes) / 1024;
  state.counters["script_ms"] = 1000 * scriptSeconds / n;
  state.counters["raw_ms"] = 1000 * rawSeconds / n;
  state.counters["ratio"] = rawSeconds > 0 ? scriptSeconds / rawSeconds : 0;
  state.counters["script_copies"] = double(scriptKb) / copyKb;
  state.counters["raw_copies"] = double(rawKb) / copyKb;
  DVInstallDocumentRegistry(nullptr);
  EScriptRuntime::shared().reset();
}
BENCHMARK(ScriptDataObject)->Unit(benchmark::kMillisecond)->Iterations(3);

void setUp()
{
  // One page with a single line of text is enough, as the bytes measured are made in memory.
  gFile.create("script-dataobj", "data.pdf", 1, 0, 1);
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
