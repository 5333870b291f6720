// The cloud core against raw Qt on the same input, the two alternating in
// the same run; medians of the runs decide:
// - building 10,000 cloud item URLs and reading account, item and name
//   back, against raw Qt only Base64-encoding and decoding the two ids
//   (the URL also percent-encodes the name and checks what it decodes);
// - filing one downloaded copy into a type folder holding 10,000 other
//   files (walking the folder for older versions), against raw Qt only
//   listing that folder with QDir.
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveItem.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include "BenchClock.h"
#include "BenchCompare.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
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

double urlBuildReadMs()
{
  const auto start = Clock::now();
  for (const Ids& id : ids()) {
    const CloudItemURL url =
        CloudItemURL::URLWithCloud(kCloudDriveTypeOneDrive, id.account, id.item, id.name);
    benchmark::DoNotOptimize(url.cloudDriveAccountId());
    benchmark::DoNotOptimize(url.cloudDriveItemId());
    benchmark::DoNotOptimize(url.cloudDriveItemName());
  }
  return msSince(start);
}

double rawBase64Ms()
{
  const auto start = Clock::now();
  for (const Ids& id : ids()) {
    const QByteArray account = id.account.toUtf8().toBase64();
    const QByteArray item = id.item.toUtf8().toBase64();
    benchmark::DoNotOptimize(QString::fromUtf8(QByteArray::fromBase64(account)));
    benchmark::DoNotOptimize(QString::fromUtf8(QByteArray::fromBase64(item)));
  }
  return msSince(start);
}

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

double fileIntoMs()
{
  static const FileItem item;
  Folder& f = folder();
  const QString upload = f.dir.filePath(QStringLiteral("upload.pdf"));
  QFile file(upload);
  file.open(QIODevice::WriteOnly);
  file.write("pdf");
  file.close();
  const auto start = Clock::now();
  benchmark::DoNotOptimize(f.manager.addCachedFile(item, upload));
  return msSince(start);
}

double rawListingMs()
{
  Folder& f = folder();
  const auto start = Clock::now();
  benchmark::DoNotOptimize(QDir(f.path).entryList(QDir::Files | QDir::NoDotAndDotDot));
  return msSince(start);
}

// The medians of alternated runs against the target factor.
void compare(benchmark::State& state, const char* what, double (*ours)(), double (*raw)(),
             double factor)
{
  const Medians m = alternateWithRaw(state, ours, raw, 21);
  const double ratio = m.raw > 0 ? m.ours / m.raw : 0;
  state.counters["tessarin_ms"] = m.ours;
  state.counters["raw_qt_ms"] = m.raw;
  state.counters["ratio_to_raw"] = ratio;
  std::printf("%s: Tessarin %.2f ms, raw Qt %.2f ms, ratio %.2fx (target <= %.1fx: %s)\n", what,
              m.ours, m.raw, ratio, factor, ratio <= factor ? "met" : "missed");
}

void BM_UrlBuildRead(benchmark::State& state)
{
  compare(state, "build and read back 10,000 cloud item URLs", &urlBuildReadMs, &rawBase64Ms, 3.0);
}
BENCHMARK(BM_UrlBuildRead)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FileInto10k(benchmark::State& state)
{
  compare(state, "file one copy into a folder of 10,000", &fileIntoMs, &rawListingMs, 1.5);
}
BENCHMARK(BM_FileInto10k)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
