/*
 * Provides the process-wide clock and page renderer behind the two replaceable interfaces. Both
 * are function-local statics made on the first call, so callers borrow the pointers and must not
 * delete them.
 */
#include "PageView/YSRenderClock.h"

#include "PDF/NoThrow.h"

#include <chrono>

namespace {

class SteadyClock final : public YSRenderClock {
public:
  double now() override
  {
    using namespace std::chrono;
    // A steady clock's epoch is arbitrary, so only the difference between two readings means
    // anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

class EngineRenderer final : public YSPageRenderEngine {
public:
  void* begin(DDPage page, const _t_DURealMatrix* m, int32_t flags,
              const _t_DUFixedRect* updateRect, bool hasUpdateRect, const _t_RipDeviceInfo* dev,
              void* pixels) override
  {
    return nPDPageDrawBeginRGBA(page, m, flags, updateRect, hasUpdateRect ? 1 : 0, dev, pixels,
                                nullptr, nullptr, 0x10000);
  }
  int16_t interval(void* handle, int32_t budgetMs) override
  {
    return nPDPageDrawIntervalRGBA(handle, budgetMs);
  }
  _t_DDDrawError* end(void* handle, int16_t lastStatus) override
  {
    return nPDPageDrawEndRGBA(handle, lastStatus);
  }
};

} // namespace

YSRenderClock* YSRenderClock::system()
{
  static SteadyClock clock;
  return &clock;
}

YSPageRenderEngine* YSPageRenderEngine::engine()
{
  static EngineRenderer renderer;
  return &renderer;
}
