// The start screen's first show with 50 recent files, 50 recent folders and
// 20 signed-in accounts, against two bare tables holding the same texts:
// the entry list and the file list (target 2x).
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "Common/LocalizedString.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSPrefStore.h"
#include "Recent/YRecentMgr.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YStartViewController.h"

#include "CloudDriveTestFakes.h"
#include "TimesReporter.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Times how long a start screen takes to appear against two plain QTableViews filled with the same
// texts, and prints the ratio. Both benchmarks draw on one shared Setup, which fills a preference
// store, loads a recent-items manager from it and reads the entry texts back from a real screen.
// Each pass builds its widgets anew, shows them and grabs them, so every pass is a first show.
// main prepares the platform and engine before Setup is first used, then compares the two times
// and takes the shared state down in order.
constexpr int kFiles = 50;
constexpr int kFolders = 50;
constexpr int kAccounts = 20;
constexpr double kRatio = 2.0;

struct Setup {
  QTemporaryDir dir;
  // Members are destroyed in reverse order, so the manager goes before the store and clouds it was
  // built on.
  std::unique_ptr<YSPrefStore> store;
  std::unique_ptr<CloudDriveManager> clouds;
  std::unique_ptr<YRecentMgr> manager;
  QStringList entryTexts;
  QList<QStringList> fileRows;

  Setup()
  {
    // Installed before the manager is set up, so that a provider made through the factory is the
    // fake one.
    CloudDriveManager::setProviderFactory(kCloudDriveTypeDropbox, [] {
      return std::make_shared<tessarin::test::FakeProvider>(kCloudDriveTypeDropbox);
    });
    clouds = std::make_unique<CloudDriveManager>();
    clouds->setupDropBoxWithAppKey(QStringLiteral("bench"));
    for (int i = 0; i < kAccounts; ++i)
      clouds->addAuthorizedClient(std::make_shared<tessarin::test::FakeClient>(
          kCloudDriveTypeDropbox, QStringLiteral("account%1").arg(i)));
    YCloudDrive::setManager(clouds.get());

    store = std::make_unique<YSPrefStore>(QStringLiteral("start-screen-bench.json"));
    const auto list = [this](int type, int count, const char* stem) {
      QJsonArray entries;
      for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1 %2").arg(QLatin1String(stem)).arg(i);
        const QString path = dir.filePath(name);
        // Each entry points at something on disk: a file of one 9-byte header line, or an empty
        // folder. The size recorded below is independent of it.
        if (type == kRecentTypeFile) {
          QFile file(path);
          file.open(QIODevice::WriteOnly);
          file.write("%PDF-1.4\n");
        } else {
          QDir().mkpath(path);
        }
        // Entries 0 to 2 are pinned. Sizes run from 1048576 to 1048625 bytes, close enough for one
        // "1.0MB" text to stand for them all in the bare table.
        entries.append(QJsonObject{{"type", type},
                                   {"url", YRecentURLFromPath(path)},
                                   {"name", name},
                                   {"accessTime", "2026-12-01T10:00:00.000Z"},
                                   {"size", 1048576 + i},
                                   {"index", i},
                                   {"pinned", i < 3}});
      }
      return entries;
    };
    store->setArray(QStringLiteral("recent_files"), list(kRecentTypeFile, kFiles, "document.pdf"));
    store->setArray(QStringLiteral("recent_folders"), list(kRecentTypeFolder, kFolders, "folder"));
    store->setInt(QStringLiteral("recent_file_count"), kFiles);
    store->setInt(QStringLiteral("recent_folder_count"), kFolders);
    store->synchronize();
    // The manager reads the user's maximum as it loads.
    YSDVPrefs::shared().nMaxRecentFileCount = kFiles;
    manager = std::make_unique<YRecentMgr>(*store, *clouds);
    manager->load();

    YStartViewController probe(manager.get());
    probe.view();
    for (int row = 0; row < probe.numberOfRows(); ++row)
      entryTexts.append(probe.entryText(row));
    // The header is an ordinary first row, so 50 recent files make 51 rows of four columns.
    fileRows.append({QString(), "Name", "Opened", "Size"});
    for (const YRecentItemPtr& entry : manager->recentFiles())
      fileRows.append({QString(), entry->name(), entry->accessTime().toString(), "1.0MB"});
  }
};

Setup& setup()
{
  // Built on the first call, not before main, because its widgets need the QApplication. Both
  // benchmarks call it ahead of their timed loop.
  static Setup value;
  return value;
}

void BM_BareTablesFirstShow(benchmark::State& state)
{
  Setup& s = setup();
  for (auto _ : state) {
    // Owns the tables and models, so their destruction falls inside the timed pass, as the
    // screen's does below.
    QWidget window;
    auto* entries = new QTableView(&window);
    auto* entryModel = new QStandardItemModel(&window);
    for (const QString& text : s.entryTexts)
      entryModel->appendRow(new QStandardItem(text));
    entries->setModel(entryModel);
    entries->setGeometry(0, 0, 220, 700);
    auto* files = new QTableView(&window);
    auto* fileModel = new QStandardItemModel(&window);
    for (const QStringList& texts : s.fileRows) {
      QList<QStandardItem*> items;
      for (const QString& text : texts)
        items.append(new QStandardItem(text));
      fileModel->appendRow(items);
    }
    files->setModel(fileModel);
    files->setGeometry(220, 0, 900, 700);
    window.resize(1120, 700);
    window.show();
    // grab() renders at once, without an event loop; the key only keeps the result in use.
    benchmark::DoNotOptimize(window.grab().cacheKey());
  }
}
BENCHMARK(BM_BareTablesFirstShow)->Unit(benchmark::kMillisecond);

void BM_StartScreenFirstShow(benchmark::State& state)
{
  Setup& s = setup();
  for (auto _ : state) {
    YStartViewController screen(s.manager.get());
    QWidget* view = screen.view();
    // The same 1120x700 area as the bare tables, 220 + 900 wide.
    view->resize(1120, 700);
    view->show();
    benchmark::DoNotOptimize(view->grab().cacheKey());
  }
}
BENCHMARK(BM_StartScreenFirstShow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  // Must precede QApplication, which picks its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QTemporaryDir engineTemp;
  CoreLibInitMac("/nonexistent/resources/", nullptr, engineTemp.path().toUtf8().constData());
  // The texts and images the start screen shows.
  LocalizedString::SetResourceFolder(QStringLiteral(START_SCREEN_RESOURCES));
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double bare = reporter.time("BM_BareTablesFirstShow");
  // Skips the division when there is no bare time. With 10 ms bare and 18 ms here the ratio is
  // 1.80, "ok"; "over" still exits with 0.
  if (bare > 0) {
    const double ratio = reporter.time("BM_StartScreenFirstShow") / bare;
    std::printf("start_screen: first show %.2fx two bare tables (target %.0fx): %s\n", ratio,
                kRatio, ratio <= kRatio ? "ok" : "over");
  }
  benchmark::Shutdown();
  // The manager goes first, while its store and clouds still exist.
  setup().manager.reset();
  YCloudDrive::setManager(nullptr);
  QFile::remove(setup().store->filePath());
  CoreLibFin();
  return 0;
}
