// Resident memory of the benchmark process: now, split by kind, and at its
// peak, for measuring what one job adds to it.
#pragma once

#include <malloc.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A line of /proc/self/status in kB (VmHWM, RssAnon, RssFile); -1 when the
// kernel gives none.
inline double statusKb(const char* key)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0)
      return std::atof(line.c_str() + prefix.size());
  return -1;
}

// Resident memory in kB now.
inline double rssKb()
{
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024;
}

// Peak resident memory in kB since the last reset.
inline long peakKb()
{
  return long(statusKb("VmHWM"));
}

// Freed memory goes back first, so that a job's growth shows.
inline void resetPeak()
{
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace
