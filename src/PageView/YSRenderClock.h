// The clock and engine calls of the page view's renderer, replaceable so
// that tests drive the timing rules and render results deterministically.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class YSRenderClock {
public:
  virtual ~YSRenderClock() = default;
  // Seconds on a steady clock.
  virtual double now() = 0;
  // The process's steady clock.
  static YSRenderClock* system();
};

class YSPageRenderEngine {
public:
  virtual ~YSPageRenderEngine() = default;
  // The engine's interval renderer; a raise answers null / status 0.
  virtual void* begin(DDPage page, const _t_DURealMatrix* m, int32_t flags,
                      const _t_DUFixedRect* updateRect, bool hasUpdateRect,
                      const _t_RipDeviceInfo* dev, void* pixels) = 0;
  virtual int16_t interval(void* handle, int32_t budgetMs) = 0;
  // Owned: free the error list with DUfree (null when empty).
  virtual _t_DDDrawError* end(void* handle, int16_t lastStatus) = 0;
  // The engine's renderer through the no-throw wrappers.
  static YSPageRenderEngine* engine();
};
