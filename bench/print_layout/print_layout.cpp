// The print dialog lays the job out again on every keystroke. For a
// 10,000-page document each page-handling mode is measured against building
// the list of pages alone, which every mode starts with; the target is 3x.
#include "Print/PaperLayout.h"
#include "Print/PrintInfo.h"
#include "Print/PrintRanges.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Two benchmarks share the settings that record() builds: one times the page list alone, the other
// the full layout for one mode and one selection. Their arguments are indexes into kModes and
// kSelections, and those indexes also end up in the benchmark names. LayoutRatios stores the
// median times under these names while the run reports, and print(), called after the run,
// rebuilds the names to pair each layout with the page list of the same selection.
constexpr int32_t kPages = 10000;
constexpr double kTargetRatio = 3.0;

struct Mode {
  const char* name;
  int32_t pageSizeType;
  int32_t sheetStyle;
  int32_t pageOrder;
  bool reverse;
};
// A row's position is both the benchmark argument and the index print() looks up, so rows can be
// added or moved without other edits. Row 0 also supplies the settings of BM_PagesToPrint.
const Mode kModes[] = {
    {"size", PrintInfo::kSizePanel, 0, 0, false},
    {"size_reverse", PrintInfo::kSizePanel, 0, 0, true},
    {"poster", PrintInfo::kPosterPanel, 0, 0, false},
    {"two_per_sheet", PrintInfo::kSheetPanel, 0, 0, false},
    {"four_down_mirrored_reverse", PrintInfo::kSheetPanel, 1, 3, true},
    {"sixteen_per_sheet", PrintInfo::kSheetPanel, 4, 2, false},
    {"custom_7x9", PrintInfo::kSheetPanel, 5, 1, false},
    {"booklet", PrintInfo::kBookletPanel, 0, 0, false},
    {"booklet_reverse", PrintInfo::kBookletPanel, 0, 0, true},
};

// All pages, and ranges typed in the dialog with odd pages only.
const char* const kSelections[] = {"all", "ranges_odd"};

PrintInfo record(int32_t selection, const Mode& mode)
{
  PrintInfo info;
  info.pageCount = kPages;
  if (selection == 1) {
    info.rangeType = PrintInfo::kCustomRanges;
    info.subset = 1;
    // The ranges name 2500 + 5001 + 1 + 11 = 7513 pages before the subset narrows them.
    PrintDataUtil::ParseRanges("1-2500,4000-9000,9500,9990-10000", info.ranges, kPages);
  }
  info.pageSizeType = mode.pageSizeType;
  info.sheetStyle = mode.sheetStyle;
  info.sheetCols = 7;
  info.sheetRows = 9;
  info.pageOrder = mode.pageOrder;
  info.reverse = mode.reverse;
  info.bookletSheetFrom = 1;
  info.bookletSheetTo = kPages;
  return info;
}

void BM_PagesToPrint(benchmark::State& state)
{
  const auto selection = static_cast<int32_t>(state.range(0));
  const PrintInfo info = record(selection, kModes[0]);
  std::vector<int32_t> pages;
  for (auto _ : state) {
    // Clearing keeps the vector's capacity.
    pages.clear();
    PrintDataUtil::UpdatePagesToPrint(pages, info);
    benchmark::DoNotOptimize(pages.data());
  }
  state.SetLabel(kSelections[selection]);
}
// The machine is shared: ratios come from the medians of the CPU times of
// several repetitions.
constexpr int kRepetitions = 7;

BENCHMARK(BM_PagesToPrint)
    ->DenseRange(0, 1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_PaperLayout(benchmark::State& state)
{
  const auto mode = static_cast<int32_t>(state.range(0));
  const auto selection = static_cast<int32_t>(state.range(1));
  // One record serves all iterations, since the layout is stored in the record itself and is
  // rebuilt in place.
  PrintInfo info = record(selection, kModes[mode]);
  for (auto _ : state) {
    PrintDataUtil::UpdatePaperLayout(info);
    benchmark::DoNotOptimize(info.paperLayout.PaperCount());
  }
  state.SetLabel(std::string(kModes[mode].name) + " " + kSelections[selection]);
  state.counters["sheets"] = info.paperLayout.PaperCount();
}
// Mode comes first and selection second, so mode 4 with typed ranges is named BM_PaperLayout/4/1.
// print() depends on this order.
BENCHMARK(BM_PaperLayout)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kModes) - 1, 1), {0, 1}})
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Prints each layout's time over the page list's for the same selection.
class LayoutRatios : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        timeOf_[withoutRepeats(run.run_name.str())] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Returns whether all the ratios found are within the target. A layout with no time, or whose
  // page list has none, is skipped and does not count against the result, as happens when a filter
  // leaves benchmarks out.
  bool print() const
  {
    bool allWithin = true;
    for (size_t m = 0; m < std::size(kModes); ++m) {
      for (int s = 0; s < 2; ++s) {
        const auto layout =
            timeOf_.find("BM_PaperLayout/" + std::to_string(m) + "/" + std::to_string(s));
        const auto pages = timeOf_.find("BM_PagesToPrint/" + std::to_string(s));
        if (layout == timeOf_.end() || pages == timeOf_.end() || pages->second <= 0)
          continue;
        const double ratio = layout->second / pages->second;
        allWithin = allWithin && ratio <= kTargetRatio;
        std::printf("print layout %-28s %-10s %.2fx the page list (target %.0fx): %s\n",
                    kModes[m].name, kSelections[s], ratio, kTargetRatio,
                    ratio <= kTargetRatio ? "ok" : "over");
      }
    }
    return allWithin;
  }

private:
  static std::string withoutRepeats(const std::string& name)
  {
    // "BM_PaperLayout/4/1/repeats:7" becomes "BM_PaperLayout/4/1". Without the suffix find()
    // returns npos, and substr() then keeps the whole name.
    return name.substr(0, name.find("/repeats:"));
  }

  std::map<std::string, double> timeOf_;
};

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  LayoutRatios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print();
  benchmark::Shutdown();
  return 0;
}
