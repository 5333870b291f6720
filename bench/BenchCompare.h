// One comparison of a Tessarin path with raw MuPDF doing the same: both
// sides warmed once, then alternated; the medians are reported as counters
// and in one line against the target factor x raw + slack.
#pragma once

#include "BenchClock.h"

#include <mupdf/fitz.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

struct Medians {
  double ours = 0, raw = 0;
};

// Both sides warmed once, then alternated runs times per iteration of the
// state; the medians of each side.
template <class Ours, class Raw>
Medians alternateWithRaw(benchmark::State& state, Ours&& ours, Raw&& raw, int runs)
{
  std::vector<double> t, r;
  ours();
  raw();
  for (auto _ : state)
    for (int i = 0; i < runs; ++i) {
      t.push_back(ours());
      r.push_back(raw());
    }
  return {median(t), median(r)};
}

void compareWithRaw(benchmark::State& state, const char* what, double (*tessarin)(),
                    double (*raw)(fz_context*), int runs, double factor, double slackMs)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  const Medians m = alternateWithRaw(
      state, tessarin, [&] { return raw(ctx); }, runs);
  fz_drop_context(ctx);
  const double t = m.ours, r = m.raw;
  const double limit = factor * r + slackMs;
  state.counters["tessarin_ms"] = t;
  state.counters["raw_mupdf_ms"] = r;
  state.counters["ratio_to_raw"] = r > 0 ? t / r : 0;
  std::printf("%s: Tessarin %.1f ms, raw MuPDF %.1f ms, ratio %.2fx (target <= %g x raw + %g ms "
              "= %.1f ms: %s)\n",
              what, t, r, r > 0 ? t / r : 0, factor, slackMs, limit, t <= limit ? "met" : "missed");
}

} // namespace
