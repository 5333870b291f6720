// The cloud core against raw Qt on the same input:
// - UrlBuildRead builds 10,000 cloud item URLs and reads account, item and
//   name back; RawBase64 only Base64-encodes and decodes the two ids.
// - FileInto10k files one downloaded copy into a type folder holding
//   10,000 other files (walking the folder for older versions);
//   RawListing only lists that folder with QDir.
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCount = 10000;

struct Ids {
  QString account, item, name;
};

const std::vector<Ids>& ids()
{
  static const std::vector<Ids> all = [] {
    std::vector<Ids> v;
    for (int i = 0; i < kCount; ++i)
      v.push_back({QStringLiteral("user%1@Example.com").arg(i),
                   QStringLiteral("01BYE5RZ%1!%2").arg(i).arg(i * 7),
                   QStringLiteral("Quarterly report %1.pdf").arg(i)});
    return v;
  }();
  return all;
}

void BM_UrlBuildRead(benchmark::State& state)
{
  for (auto _ : state) {
    for (const Ids& id : ids()) {
      const CloudItemURL url =
          CloudItemURL::URLWithCloud(kCloudDriveTypeOneDrive, id.account, id.item, id.name);
      benchmark::DoNotOptimize(url.cloudDriveAccountId());
      benchmark::DoNotOptimize(url.cloudDriveItemId());
      benchmark::DoNotOptimize(url.cloudDriveItemName());
    }
  }
}
BENCHMARK(BM_UrlBuildRead)->Unit(benchmark::kMillisecond);

void BM_RawBase64(benchmark::State& state)
{
  for (auto _ : state) {
    for (const Ids& id : ids()) {
      const QByteArray account = id.account.toUtf8().toBase64();
      const QByteArray item = id.item.toUtf8().toBase64();
      benchmark::DoNotOptimize(QString::fromUtf8(QByteArray::fromBase64(account)));
      benchmark::DoNotOptimize(QString::fromUtf8(QByteArray::fromBase64(item)));
    }
  }
}
BENCHMARK(BM_RawBase64)->Unit(benchmark::kMillisecond);

struct FileItem final : CloudDriveFileItem {
  QString cloud() const override { return kCloudDriveTypeDropbox; }
  QString id_() const override { return QStringLiteral("id:the-one"); }
  QString name() const override { return QStringLiteral("report.pdf"); }
  QDateTime modifiedTime() const override { return QDateTime::fromMSecsSinceEpoch(1500); }
  qint64 size() const override { return 3; }
};

struct Folder {
  Folder()
  {
    manager.setFileCachePath(dir.path());
    path = manager.fileCachePathForType(kCloudDriveTypeDropbox);
    for (int i = 0; i < kCount; ++i) {
      QFile file(path + QStringLiteral("/other%1_1000.pdf").arg(i));
      file.open(QIODevice::WriteOnly);
    }
  }
  QTemporaryDir dir;
  CloudDriveManager manager;
  QString path;
};

Folder& folder()
{
  static Folder f;
  return f;
}

void BM_FileInto10k(benchmark::State& state)
{
  Folder& f = folder();
  const FileItem item;
  const QString upload = f.dir.filePath(QStringLiteral("upload.pdf"));
  for (auto _ : state) {
    state.PauseTiming();
    QFile file(upload);
    file.open(QIODevice::WriteOnly);
    file.write("pdf");
    file.close();
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.manager.addCachedFile(item, upload));
  }
}
BENCHMARK(BM_FileInto10k)->Unit(benchmark::kMillisecond);

void BM_RawListing(benchmark::State& state)
{
  Folder& f = folder();
  for (auto _ : state)
    benchmark::DoNotOptimize(QDir(f.path).entryList(QDir::Files | QDir::NoDotAndDotDot));
}
BENCHMARK(BM_RawListing)->Unit(benchmark::kMillisecond);

// Prints each pair's ratio after the table.
class PairReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatio(const char* ours, const char* raw, double limit) const
  {
    const auto a = times_.find(ours);
    const auto b = times_.find(raw);
    if (a != times_.end() && b != times_.end())
      std::printf("ratio %s / %s: %.2fx (target <= %.1fx)\n", ours, raw, a->second / b->second,
                  limit);
  }

private:
  std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  benchmark::Initialize(&argc, argv);
  PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("BM_UrlBuildRead", "BM_RawBase64", 3.0);
  reporter.printRatio("BM_FileInto10k", "BM_RawListing", 1.5);
  benchmark::Shutdown();
  return 0;
}
