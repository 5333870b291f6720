// A device in front of another that bounds the work one run of a page's
// contents may do: a page whose forms draw each other without end, or that
// holds more marks than any page needs, is cut instead of running on.
// Once past the bound every call throws MuPDF's abort, which the content
// interpreter passes up; what went through before stays, and closeCut()
// ends what the cut left open so the target holds a balanced recording.
#pragma once

#include <mupdf/fitz.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace folvane::render {

struct WorkBound {
  // Marks and the time one run may take before it is cut.
  static constexpr int64_t kMaxCalls = 2000000;
  static constexpr std::chrono::milliseconds kMaxTime{1500};

  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  int64_t calls = 0;
  bool cut = false;
  // What is open on the target, innermost last.
  enum class Open : uint8_t { Clip, Mask, Group, Tile, Layer };
  std::vector<Open> open;
};

// Throws MuPDF errors (call inside fz_try). `bound` outlives the device.
fz_device* newWorkBoundDevice(fz_context* ctx, fz_device* target, WorkBound* bound);

// After a cut: closes on the target what the cut left open, innermost
// first. Throws MuPDF errors.
void closeCut(fz_context* ctx, fz_device* target, WorkBound& bound);

} // namespace folvane::render
