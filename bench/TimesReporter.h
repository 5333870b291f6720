// The console table, keeping each run's time so that a program can print
// its ratios to raw MuPDF after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

class TimesReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The run's time in its unit; 0 when it did not run.
  double time(const std::string& name) const
  {
    const auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }

private:
  std::map<std::string, double> times_;
};

} // namespace
