// The engine's share of an export's private copy: a 200-page document with
// one unsaved change copied with its changes to a scratch file, opened,
// closed and removed; the same through a copy flushed to disk as a user's
// copy is; against raw MuPDF writing the same changed document whole to a
// new file (its bytes, then the change appended) and opening it, in the
// same run.
//
// Target: the scratch copy at most 1.3 x raw MuPDF.
#include "BenchPdf.h"
#include "BenchRawSave.h"
#include "TimesReporter.h"

#include <folvane/ddsave.h>
#include <folvane/folvane.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 200;
constexpr char kTitle[] = "Changed";

std::string gFolder;
std::string gSource;

using CopyProc = void (*)(DDDoc, const _t_DDDocCopyParams*);

void copyOpenRemove(benchmark::State& state, CopyProc copyTo)
{
  DUPathName source = DUPathFromPlatformPath(gSource.c_str());
  DDDoc doc = DDDocOpen(source, nullptr, nullptr, 1);
  DUFileSysReleasePath(nullptr, source);
  DDDocSetInfo(doc, "Title", kTitle, int32_t(std::strlen(kTitle)));
  const std::string copy = gFolder + "/copy.pdf";
  DUPathName target = DUPathFromPlatformPath(copy.c_str());
  for (auto _ : state) {
    _t_DDDocCopyParams params{};
    params.size = sizeof params;
    params.newPath = target;
    params.saveChanges = 1;
    copyTo(doc, &params);
    DDDoc opened = DDDocOpen(target, nullptr, nullptr, 1);
    benchmark::DoNotOptimize(DDDocGetNumPages(opened));
    DDDocClose(opened);
    std::remove(copy.c_str());
  }
  DUFileSysReleasePath(nullptr, target);
  DDDocClose(doc);
}

void BM_ScratchCopy(benchmark::State& state)
{
  copyOpenRemove(state, &DDDocCopyToScratchFile);
}

void BM_FlushedCopy(benchmark::State& state)
{
  copyOpenRemove(state, &DDDocCopyToFile);
}

void BM_MuPdfSaveAndOpen(benchmark::State& state)
{
  RawSaveAndOpen(state, gSource, gFolder + "/raw-copy.pdf", kTitle);
}

BENCHMARK(BM_ScratchCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlushedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuPdfSaveAndOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  std::string tmpl = "/tmp/tessarin-bench-scratch-XXXXXX";
  gFolder = mkdtemp(tmpl.data());
  if (CoreLibInitMac("", nullptr, (gFolder + "/engine").c_str()) > 0) {
    std::fprintf(stderr, "engine init failed\n");
    return 1;
  }
  std::vector<std::string> contents;
  for (int i = 0; i < kPages; ++i)
    contents.push_back(pageContent(i, 40, 40));
  gSource = gFolder + "/source.pdf";
  std::ofstream(gSource, std::ios::binary) << buildPdf(contents);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double scratch = reporter.time("BM_ScratchCopy");
  const double flushed = reporter.time("BM_FlushedCopy");
  const double raw = reporter.time("BM_MuPdfSaveAndOpen");
  if (scratch > 0 && raw > 0)
    std::printf("copy of %d pages: scratch %.2f ms, flushed %.2f ms, raw MuPDF %.2f ms, "
                "ratio %.2fx scratch, %.2fx flushed (target 1.3x)\n",
                kPages, scratch, flushed, raw, scratch / raw, flushed / raw);
  std::error_code ignored;
  std::filesystem::remove_all(gFolder, ignored);
  benchmark::Shutdown();
  return 0;
}
