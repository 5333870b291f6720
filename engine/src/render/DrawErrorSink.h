// What went wrong while rasterising, collected from inside MuPDF frames as
// plain data (no allocation, no raise) and turned into error lists after.
#pragma once

struct fz_context;
struct fz_image;
typedef void(fz_warning_cb)(void* user, const char* message);

namespace folvane::render {

struct DrawErrorSink {
  static constexpr int kMaxImages = 32;
  fz_image* images[kMaxImages] = {}; // borrowed keys, never dereferenced
  int imageCount = 0;
  fz_image* current = nullptr;     // the image being drawn, for warnings
  bool lastWarningIgnored = false; // for MuPDF's note that it repeated

  // Notes that an image could not be decoded (once per image).
  void noteImage(fz_image* image);
};

// Routes the thread context's MuPDF warnings to the sink while it lives.
// Create and destroy it outside fz_try.
class WarningScope {
public:
  WarningScope(fz_context* ctx, DrawErrorSink& sink);
  ~WarningScope();
  WarningScope(const WarningScope&) = delete;
  WarningScope& operator=(const WarningScope&) = delete;

private:
  fz_context* ctx_;
  fz_warning_cb* oldCallback_;
  void* oldUser_;
};

} // namespace folvane::render
