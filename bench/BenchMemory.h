// Peak resident memory of the benchmark process, for measuring what one job
// adds to it.
#pragma once

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Peak resident memory in kB since the last reset.
inline long peakKb()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0)
      return std::atol(line.c_str() + 6);
  return -1;
}

// Freed memory goes back first, so that a job's growth shows.
inline void resetPeak()
{
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace
