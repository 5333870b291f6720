// What one render needs from the caller's device record, draw flags and the
// engine preferences.
#pragma once

#include <folvane/types.h>

#include <cstddef>

struct fz_context;
struct fz_device;
struct fz_pixmap;

namespace folvane::render {

struct RenderOptions {
  bool bgr = false; // 24-bit B, G, R instead of RGBA premultiplied
  int width = 0;
  int height = 0;
  int stride = 0;
  bool textAA = true;
  bool graphicsAA = true;
  bool smoothImages = true;
  float minLinePixels = 0; // thin-line smoothing; 0 = MuPDF's default
  float strokePixels = 0;  // > 0 with DD_DRAW_HIDE_LINE_WEIGHTS
};

// Reads and checks the device record (0x40000002 for a null record, an
// unknown format, bad sizes or depths). Anti-aliasing fields beyond the
// record's size fall back to the engine preferences. lineScale is 16.16.
RenderOptions readRenderOptions(const _t_RipDeviceInfo* dev, int32_t flags, DUFixed lineScale);

// Wraps the caller's pixels (never copied, never cleared). MuPDF errors are
// thrown: call inside fz_try.
fz_pixmap* wrapPixels(fz_context* ctx, const RenderOptions& options, void* pixels);

// Owns such a wrapper (never the pixels) and drops it when it goes.
struct WrappedPixels {
  fz_pixmap* pixmap = nullptr;
  WrappedPixels() = default;
  WrappedPixels(const WrappedPixels&) = delete;
  WrappedPixels& operator=(const WrappedPixels&) = delete;
  ~WrappedPixels();
};

// A draw device over `pixmap` limited to `rows` [y0, y1) of `area`, with the
// anti-aliasing and hints of the options; the context's own levels are left
// as they were. Throws MuPDF errors.
fz_device* newDrawDevice(fz_context* ctx, const RenderOptions& options, fz_pixmap* pixmap, int x0,
                         int y0, int x1, int y1);

} // namespace folvane::render
