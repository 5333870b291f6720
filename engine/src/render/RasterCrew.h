// Helper threads that draw parts of a render beside the thread that asked
// for it. Each helper has its own engine context; the crew ends with the
// engine and starts again on the next use after a new initialisation.
#pragma once

struct fz_context;

namespace folvane::render {

class RasterCrew {
public:
  // What a helper runs: `work(data, ctx)` with the helper's context.
  using Work = void (*)(void* data, fz_context* ctx);

  // Helpers beside the caller: one fewer than the processors this process
  // may run on, at most 3 (more gained nothing measurable on page drawing).
  static int helpers();

  // Starts the helpers ahead of the first render (they start on the first
  // `post` otherwise).
  static void start();

  // Queues `work(data)` for up to `count` helpers and answers how many were
  // queued (fewer when the crew is smaller; none when the engine is not
  // initialised). The caller must call `withdraw(data)` before `data` goes:
  // it takes back the calls no helper has started and answers how many.
  static int post(Work work, void* data, int count);
  static int withdraw(void* data);
};

} // namespace folvane::render
