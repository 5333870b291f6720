// Wall-clock timing of one run, and the median of several.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The machine's load over the last minute, printed beside the figures.
inline double loadAverage()
{
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

} // namespace
