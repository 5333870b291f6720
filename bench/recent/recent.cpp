// The recent lists at start-up and in use: loading a stored list of 1,000
// entries (50 kept) against parsing its text alone (target 2x); adding to a
// full list (target 20 us); reloading a 50-row recent table against a
// standard item model table of the same texts (target 2x).
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSPrefStore.h"
#include "Recent/YRecentMgr.h"
#include "UIStartView/YRecentItemsViewController.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times a recent-files manager and its table view against plain Qt doing like work on the same
// data, then prints whether each result meets its target. The benchmarks share one Setup, built on
// first use, which writes 1,000 entries to a preference store and loads a manager from it.
// RecentRatios keeps the median of each benchmark as the library reports it, and print() compares
// them once the runs are over. main() creates the QApplication and starts the engine before
// setup() is first called, and drops the manager before the engine ends.
constexpr int kStored = 1000;
constexpr double kLoadRatio = 2.0;
constexpr double kAddMicroseconds = 20.0;
constexpr double kTableRatio = 2.0;
constexpr int kRepetitions = 7;

struct Setup {
  QTemporaryDir dir;
  std::unique_ptr<YSPrefStore> store;
  std::unique_ptr<CloudDriveManager> clouds;
  // Built last, from references to the store and the clouds, and declared last so that it is also
  // destroyed first.
  std::unique_ptr<YRecentMgr> manager;

  Setup()
  {
    store = std::make_unique<YSPrefStore>(QStringLiteral("recent-bench.json"));
    clouds = std::make_unique<CloudDriveManager>();
    QJsonArray entries;
    for (int i = 0; i < kStored; ++i) {
      // No file is created at these paths; they only give each entry its own URL.
      const QString path = dir.filePath(QStringLiteral("document %1.pdf").arg(i));
      entries.append(QJsonObject{{"type", 0},
                                 {"url", YRecentURLFromPath(path)},
                                 {"name", QStringLiteral("document %1.pdf").arg(i)},
                                 {"accessTime", "2026-12-01T10:00:00.000Z"},
                                 {"size", 1048576 + i},
                                 {"index", i},
                                 {"pinned", i < 3}});
    }
    store->setArray(QStringLiteral("recent_files"), entries);
    store->setInt(QStringLiteral("recent_file_count"), 50);
    // BM_RawParse reads the store's file from disk, so the entries have to be written out before a
    // benchmark runs.
    store->synchronize();
    // The manager reads the user's maximum as it loads.
    YSDVPrefs::shared().nMaxRecentFileCount = 50;
    manager = std::make_unique<YRecentMgr>(*store, *clouds);
  }
};

Setup& setup()
{
  static Setup value;
  return value;
}

void BM_RawParse(benchmark::State& state)
{
  const QString path = setup().store->filePath();
  for (auto _ : state) {
    // The file is opened and read again in each pass, so the baseline includes the reading as well
    // as the parse.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    benchmark::DoNotOptimize(document.object().size());
  }
}
BENCHMARK(BM_RawParse)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state)
{
  for (auto _ : state) {
    // The store is reloaded first because load() builds the manager's list from it.
    setup().store->reload();
    setup().manager->load();
    benchmark::DoNotOptimize(setup().manager->recentFileCount());
  }
}
BENCHMARK(BM_Load)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_AddRecentFull(benchmark::State& state)
{
  YRecentMgr& manager = *setup().manager;
  // Starts from the stored list, whatever an earlier benchmark left in the manager.
  setup().store->reload();
  manager.load();
  // More items than the list holds: each add is new to the full list.
  std::vector<YRecentItemPtr> items;
  for (int i = 0; i < 64; ++i)
    items.push_back(YRecentItem::itemWithPathURL(
        YRecentURLFromPath(QStringLiteral("/bench/new %1.pdf").arg(i)), kRecentTypeFile,
        QStringLiteral("new %1.pdf").arg(i), qint64(i), QDateTime::currentDateTime()));
  size_t next = 0;
  for (auto _ : state) {
    manager.addRecent(items[next]);
    // Goes round the 64 items: 63 is followed by (63 + 1) % 64 = 0. By then 63 other adds have
    // come after item 0, more than the 50 the list keeps.
    next = (next + 1) % items.size();
  }
}
BENCHMARK(BM_AddRecentFull)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_StandardTableReload(benchmark::State& state)
{
  setup().store->reload();
  setup().manager->load();
  // The texts the recent table shows, made once.
  QList<QStringList> rows;
  // The column titles are a row of their own here, so 50 entries make 51 rows.
  rows.append({QString(), "Name", "Opened", "Size"});
  // The stored sizes run from 1048576 to 1049575 bytes, so the fixed text 1.0MB suits any entry.
  for (const YRecentItemPtr& entry : setup().manager->recentFiles())
    rows.append({QString(), entry->name(), entry->accessTime().toString(), "1.0MB"});
  QStandardItemModel model;
  QTableView table;
  table.setModel(&model);
  table.resize(600, 51 * 50);
  table.show();
  for (auto _ : state) {
    model.clear();
    for (const QStringList& texts : rows) {
      QList<QStandardItem*> items;
      for (const QString& text : texts)
        items.append(new QStandardItem(text));
      // The model takes ownership of the items, and clear() in the next pass deletes them.
      model.appendRow(items);
    }
    // Grabbing the viewport paints it at once, so the time covers drawing the new rows and not
    // just filling the model.
    benchmark::DoNotOptimize(table.viewport()->grab().cacheKey());
  }
}
BENCHMARK(BM_StandardTableReload)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_RecentTableReload(benchmark::State& state)
{
  setup().store->reload();
  setup().manager->load();
  YRecentItemsViewController controller(kRecentTypeFile, setup().manager.get());
  // The same 600 by 2550 as the standard table, so both have equal room to draw in.
  controller.resize(600, 51 * 50);
  controller.show();
  for (auto _ : state) {
    controller.reloadData();
    benchmark::DoNotOptimize(controller.tableView()->viewport()->grab().cacheKey());
  }
}
BENCHMARK(BM_RecentTableReload)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

class RecentRatios : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    // function_name lacks the repeats suffix of the printed name, so print() can look up plain
    // names such as BM_Load. The adjusted CPU time is in the benchmark's own unit, which is
    // microseconds for those registered here.
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        microseconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void print() const
  {
    ratio("load of 1,000 stored entries", "BM_Load", "BM_RawParse", kLoadRatio);
    if (auto add = microseconds_.find("BM_AddRecentFull"); add != microseconds_.end())
      std::printf("recent: addRecent on a full list %.2f us (target %.0f us): %s\n", add->second,
                  kAddMicroseconds, add->second <= kAddMicroseconds ? "ok" : "over");
    ratio("50-row table reload", "BM_RecentTableReload", "BM_StandardTableReload", kTableRatio);
  }

private:
  void ratio(const char* what, const char* ours, const char* raw, double target) const
  {
    const auto a = microseconds_.find(ours), b = microseconds_.find(raw);
    // A benchmark left out by a filter has no median, and its line is then not printed. The last
    // test prevents a division by zero.
    if (a == microseconds_.end() || b == microseconds_.end() || b->second <= 0)
      return;
    // For example, 300 us against 200 us gives 1.50, within a target of 2.
    const double r = a->second / b->second;
    std::printf("recent: %s %.2fx raw Qt (target %.0fx): %s\n", what, r, target,
                r <= target ? "ok" : "over");
  }
  std::map<std::string, double> microseconds_;
};

} // namespace

int main(int argc, char** argv)
{
  // Qt picks its platform plugin while QApplication is constructed, so this has to be set before.
  // No display is needed then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QTemporaryDir engineTemp;
  CoreLibInitMac("/nonexistent/resources/", nullptr, engineTemp.path().toUtf8().constData());
  benchmark::Initialize(&argc, argv);
  RecentRatios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print();
  benchmark::Shutdown();
  // The static Setup outlives main(), so the manager is destroyed by hand while the engine is
  // still running.
  setup().manager.reset();
  QFile::remove(setup().store->filePath());
  CoreLibFin();
  return 0;
}
