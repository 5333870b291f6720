// The runs the account-client benchmarks share: a folder listing and a
// large upload under a resident-memory watch, each against the same fake
// service, and the closing lines comparing them with their targets.
#pragma once

#include "CloudBenchService.h"
#include "TimesReporter.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

// The raw baseline: list returns the number of entries it read.
inline void runRawListing(benchmark::State& state, const std::function<int()>& list, int expected)
{
  for (auto _ : state) {
    if (list() != expected)
      state.SkipWithError("wrong count");
  }
}

inline void runClientListing(benchmark::State& state, CloudDriveClient& client,
                             const QString& folderId, int expected)
{
  for (auto _ : state) {
    int count = -1;
    client.listFolderWithId(
        folderId, [&](auto items, CloudDriveErrorPtr) { count = items ? int(items->size()) : 0; });
    spinUntil([&] { return count >= 0; });
    if (count != expected)
      state.SkipWithError("wrong count");
  }
}

// Uploads a file of bytes made at source into parentId; the peak growth of
// resident memory in KiB, -1 when nothing ran.
inline long runClientUpload(benchmark::State& state, CloudDriveClient& client,
                            const QString& source, qint64 bytes, const QString& parentId)
{
  if (!writePatternFile(source, bytes)) {
    state.SkipWithError("cannot write the file");
    return -1;
  }
  long growthKb = -1;
  for (auto _ : state) {
    bool answered = false;
    CloudDriveErrorPtr failure;
    growthKb = peakGrowthKb([&] {
      client.updloadFileWithURL(
          source, QFileInfo(source).fileName(), parentId, std::nullopt,
          [&](CloudDriveFileItemPtr, CloudDriveErrorPtr error) {
            failure = error;
            answered = true;
          },
          nullptr);
      spinUntil([&] { return answered; });
    });
    if (failure)
      state.SkipWithError("upload failed");
  }
  state.counters["peak_growth_mib"] = double(growthKb) / 1024;
  return growthKb;
}

struct CloudBenchTargets {
  const char* program;
  const char* clientRun;
  int items;
  int pages;
  double ratio;
  qint64 chunkBytes;
};

// The listing against the raw run and the upload's growth against two
// chunk buffers.
inline void reportCloudBench(const TimesReporter& reporter, const CloudBenchTargets& targets,
                             long uploadGrowthKb)
{
  const double raw = reporter.time("BM_RawQtListing/real_time");
  if (raw > 0) {
    const double ratio = reporter.time(std::string(targets.clientRun) + "/real_time") / raw;
    std::printf("%s: listing %d items in %d pages %.2fx raw Qt (target %.1fx): %s\n",
                targets.program, targets.items, targets.pages, ratio, targets.ratio,
                ratio <= targets.ratio ? "ok" : "over");
  }
  if (uploadGrowthKb >= 0) {
    const long limitKb = long(2 * targets.chunkBytes / 1024);
    std::printf("%s: 64 MiB upload added %.1f MiB resident (target two chunk "
                "buffers, %ld MiB): %s\n",
                targets.program, double(uploadGrowthKb) / 1024, limitKb / 1024,
                uploadGrowthKb <= limitKb ? "ok" : "over");
  }
}

// The main of an account-client benchmark: the fake service forked first,
// then the set-up (a Setup made from the service's address, reachable
// through current while the runs last), the runs and the closing lines.
template <class Setup>
int runCloudBenchMain(int argc, char** argv, const CloudBenchService::Routes& routes,
                      Setup*& current, const CloudBenchTargets& targets, const long& uploadGrowthKb)
{
  CloudBenchService service(argc, argv, routes);
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication app(argc, argv);
  Setup setup(service.base());
  current = &setup;
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reportCloudBench(reporter, targets, uploadGrowthKb);
  benchmark::Shutdown();
  current = nullptr;
  return 0;
}

} // namespace
