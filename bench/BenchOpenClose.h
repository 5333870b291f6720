// The figures both open and close benchmarks give: resident memory after
// start-up, after the first and the last close, split into anonymous memory
// and files mapped, and the growth a cycle.
#pragma once

#include <benchmark/benchmark.h>

#include <jemalloc/jemalloc.h>

#include <cstdint>

namespace {

// What the program's heap has handed out and not had back, in kB.
inline double heapInUseKb()
{
  uint64_t epoch = 1; // its figures as of now
  size_t length = sizeof(epoch);
  mallctl("epoch", &epoch, &length, &epoch, length);
  size_t allocated = 0;
  length = sizeof(allocated);
  return mallctl("stats.allocated", &allocated, &length, nullptr, 0) == 0 ? allocated / 1024.0 : 0;
}

struct OpenCloseMemory {
  double startKb = 0, firstKb = 0, steadyKb = 0, lastKb = 0;
  double startAnonKb = 0, lastAnonKb = 0, startFileKb = 0, lastFileKb = 0;
};

struct OpenCloseGrowth {
  double perCycle = 0;       // kB a cycle after the first
  double steadyPerCycle = 0; // kB a cycle from cycle steadyFrom + 1 on
  double ratio = 0;          // after the last close against start-up
};

// The benchmark's counters; steadyKb is the figure after cycle steadyFrom.
inline OpenCloseGrowth openCloseCounters(benchmark::State& state, const OpenCloseMemory& m,
                                         int cycles, int steadyFrom)
{
  OpenCloseGrowth g;
  g.perCycle = (m.lastKb - m.firstKb) / (cycles - 1);
  g.steadyPerCycle = cycles > steadyFrom ? (m.lastKb - m.steadyKb) / (cycles - steadyFrom) : 0;
  g.ratio = m.startKb > 0 ? m.lastKb / m.startKb : 0;
  state.counters["start_mb"] = m.startKb / 1024;
  state.counters["after_first_mb"] = m.firstKb / 1024;
  state.counters["after_last_mb"] = m.lastKb / 1024;
  state.counters["anon_start_mb"] = m.startAnonKb / 1024;
  state.counters["anon_after_last_mb"] = m.lastAnonKb / 1024;
  state.counters["files_start_mb"] = m.startFileKb / 1024;
  state.counters["files_after_last_mb"] = m.lastFileKb / 1024;
  state.counters["growth_kb_per_cycle"] = g.perCycle;
  state.counters["steady_growth_kb_per_cycle"] = g.steadyPerCycle;
  return g;
}

} // namespace
