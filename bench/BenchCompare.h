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

void compareWithRaw(benchmark::State& state, const char* what, double (*tessarin)(),
                    double (*raw)(fz_context*), int runs, double factor, double slackMs)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  std::vector<double> ours, theirs;
  tessarin();
  raw(ctx);
  for (auto _ : state) {
    for (int i = 0; i < runs; ++i) {
      ours.push_back(tessarin());
      theirs.push_back(raw(ctx));
    }
  }
  fz_drop_context(ctx);
  const double t = median(ours), r = median(theirs);
  const double limit = factor * r + slackMs;
  state.counters["tessarin_ms"] = t;
  state.counters["raw_mupdf_ms"] = r;
  state.counters["ratio_to_raw"] = r > 0 ? t / r : 0;
  std::printf("%s: Tessarin %.1f ms, raw MuPDF %.1f ms, ratio %.2fx (target <= %g x raw + %g ms "
              "= %.1f ms: %s)\n",
              what, t, r, r > 0 ? t / r : 0, factor, slackMs, limit, t <= limit ? "met" : "missed");
}

} // namespace
