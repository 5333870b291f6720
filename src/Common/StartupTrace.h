// The launch's own trace: with TESSARIN_STARTUP_TRACE set (to anything but
// "0"), each stage from main to the first sharp page prints one line to
// stderr the first time it is reached, and nothing after the last stage:
//   startup <stage> <ms since main> +<ms since the stage before> mono=<ns> [detail]
// mono is CLOCK_MONOTONIC, so that a launcher can measure from its fork.
#pragma once

namespace StartupTrace {

// The origin of the trace; the first call wins (main calls it first).
void begin();
// Prints the stage once; later marks of the same stage do nothing.
void mark(const char* stage, const char* detail = nullptr);
// Whether marks still print: set and not yet at the last stage.
bool active();

// The stage that ends the trace: page 1 shown sharp at its final size.
inline constexpr const char* kFirstSharpPage = "page1-sharp";

} // namespace StartupTrace
