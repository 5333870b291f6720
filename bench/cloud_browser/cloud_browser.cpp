// The cloud browser showing a listing of 10,000 items (filter, order,
// reload after a column click) against std::sort of the same items with
// the same collator (target 3x), and a name look-up among them (target
// 1 ms).
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YCloudDriveBrowserController.h"

#include "CloudDriveTestFakes.h"
#include "TimesReporter.h"

#include <QApplication>
#include <QCollator>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kItems = 10000;
constexpr double kRatio = 3.0;
constexpr double kFindMs = 1.0;

struct Folder final : CloudDriveFolderItem {
  explicit Folder(QString name) : name_(std::move(name)) {}
  QString cloud() const override { return QString(kCloudDriveTypeDropbox); }
  // Built from the name, which is unique in the listing, so the ids are unique too.
  QString id_() const override { return "id-" + name_; }
  QString name() const override { return name_; }
  QString name_;
};

struct File final : CloudDriveFileItem {
  File(QString name, QDateTime modified, qint64 size)
      : name_(std::move(name)), modified(std::move(modified)), bytes(size)
  {}
  QString cloud() const override { return QString(kCloudDriveTypeDropbox); }
  QString id_() const override { return "id-" + name_; }
  QString name() const override { return name_; }
  QDateTime modifiedTime() const override { return modified; }
  qint64 size() const override { return bytes; }
  QString name_;
  QDateTime modified;
  qint64 bytes;
};

// One folder in ten; files alternate between PDF and Word.
QList<CloudDriveItemPtr> listing()
{
  QList<CloudDriveItemPtr> items;
  const QDateTime base(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
  for (int i = 0; i < kItems; ++i) {
    // 7919 shares no factor with 10,000, so each key from 0 to 9,999 comes up exactly once, but
    // out of order: 0, 7919, 5838, 3757. The sort thus gets shuffled names without any randomness
    // between runs. The largest product, 79,181,081, fits an int.
    const int key = (i * 7919) % kItems;
    // Gives 1,000 folders; of the files, odd indexes make 5,000 PDFs and the remaining even ones
    // 4,000 Word files.
    if (i % 10 == 0)
      items.append(std::make_shared<Folder>(QStringLiteral("Folder %1").arg(key)));
    else
      items.append(std::make_shared<File>(
          QStringLiteral("Report %1.%2").arg(key).arg(i % 2 ? "pdf" : "docx"),
          base.addSecs(key * 60), key * 1000));
  }
  return items;
}

// A cloud without a network: both listing calls answer with the full list, with no error, before
// they return. The other operations do nothing and never call their response, so a caller waiting
// for one would wait for ever.
struct InstantClient final : CloudDriveClient {
  void createFolderWithName(const QString&, CloudDriveItemPtr, FolderResponse) override {}
  void listFolder(CloudDriveItemPtr, ListResponse response) override { response(items, nullptr); }
  // The folder asked for is ignored, so each folder appears to hold the same 10,000 items.
  void listFolderWithId(const QString&, ListResponse response) override
  {
    response(items, nullptr);
  }
  void updloadFileWithURL(const QString&, const QString&, const QString&,
                          const std::optional<CloudItemURL>&, FileResponse, Progress) override
  {}
  void downloadFile(CloudDriveFileItemPtr, bool, const QString&, FileResponse, Progress) override {}
  void downloadFileWithURL(const CloudItemURL&, bool, const QString&, FileResponse,
                           Progress) override
  {}
  void removeItem(CloudDriveItemPtr, ItemResponse) override {}
  QString type() const override { return QString(kCloudDriveTypeDropbox); }
  QString accountId() const override { return QStringLiteral("bench"); }
  QString token() const override { return QString(); }
  QString userEmail() const override { return QString(); }
  QString teamName() const override { return QString(); }
  // Built once with the client; later copies of the list share its data until one of them is
  // changed.
  QList<CloudDriveItemPtr> items = listing();
};

// The members are initialised before the constructor body runs, so both exist when they are
// joined. YCloudDrive gets a plain pointer, while the ownership stays here.
struct Setup {
  std::unique_ptr<CloudDriveManager> clouds = std::make_unique<CloudDriveManager>();
  std::shared_ptr<InstantClient> client = std::make_shared<InstantClient>();
  Setup()
  {
    clouds->addAuthorizedClient(client);
    YCloudDrive::setManager(clouds.get());
  }
};

// Built on first use, which comes after main has created the application, and then shared by the
// benchmarks, so that they work on the same items.
Setup& setup()
{
  static Setup s;
  return s;
}

void BM_StdSortSameCollator(benchmark::State& state)
{
  const QList<CloudDriveItemPtr>& items = setup().client->items;
  // Made once outside the loop, so that the baseline pays for comparisons and not for setting up a
  // collator.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  for (auto _ : state) {
    // Each iteration needs a fresh unsorted copy. The elements are really copied when begin() is
    // called on the shared list, so that cost is part of the baseline.
    QList<CloudDriveItemPtr> sorted = items;
    std::sort(sorted.begin(), sorted.end(),
              [&](const CloudDriveItemPtr& a, const CloudDriveItemPtr& b) {
                return collator.compare(a->name(), b->name()) < 0;
              });
    benchmark::DoNotOptimize(sorted.data());
  }
}
BENCHMARK(BM_StdSortSameCollator)->Unit(benchmark::kMillisecond);

void BM_BrowserShowsListing(benchmark::State& state)
{
  Setup& s = setup();
  YCloudDriveBrowserController browser(true);
  // The baseline sorts all 10,000 items, whereas the browser is asked here to show PDFs, so its
  // time includes the filtering.
  browser.addFilterPathExtension(QStringLiteral("pdf"));
  browser.resize(900, 700);
  browser.show();
  // The window is made, sized and shown before the loop, which keeps those costs out of the times.
  for (auto _ : state) {
    // Taking the client away first makes the next call a real change of client in each iteration,
    // not a repeat of the one already set.
    browser.setCloudDriveClient(nullptr);
    browser.setCloudDriveClient(s.client);
    browser.headerNameBtnClicked();
    benchmark::DoNotOptimize(browser.items().size());
  }
}
BENCHMARK(BM_BrowserShowsListing)->Unit(benchmark::kMillisecond);

void BM_FindFileItemByName(benchmark::State& state)
{
  YCloudDriveBrowserController browser(false);
  browser.setCloudDriveClient(setup().client);
  // The listing's names start with "Folder" or "Report", so this one is never found and the search
  // cannot end early on a match.
  for (auto _ : state)
    benchmark::DoNotOptimize(browser.findFileItemByName(QStringLiteral("missing name.pdf")));
}
BENCHMARK(BM_FindFileItemByName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  // Has to come before the QApplication is constructed, since that is when Qt picks its platform
  // plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Sends Qt's standard locations to test folders, so the run does not touch the user's own
  // settings and data.
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Keeps the measured times by benchmark name, so that the targets can be checked after the run.
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double sorted = reporter.time("BM_StdSortSameCollator");
  // Skips the ratio when there is no baseline time to divide by. A baseline of 20 ms allows the
  // browser up to 60 ms.
  if (sorted > 0) {
    const double ratio = reporter.time("BM_BrowserShowsListing") / sorted;
    std::printf("cloud_browser: showing %.2fx std::sort (target %.0fx): %s\n", ratio, kRatio,
                ratio <= kRatio ? "ok" : "over");
  }
  const double find = reporter.time("BM_FindFileItemByName");
  std::printf("cloud_browser: look-up %.3f ms (target %.0f ms): %s\n", find, kFindMs,
              find <= kFindMs ? "ok" : "over");
  benchmark::Shutdown();
  // The manager belongs to a static that is destroyed after main returns, so the plain pointer to
  // it is taken back first.
  YCloudDrive::setManager(nullptr);
  return 0;
}
