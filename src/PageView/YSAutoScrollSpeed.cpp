/*
 * Looks up timer interval and step in two ten-entry tables by one shared, range-checked index.
 */
#include "PageView/YSAutoScrollSpeed.h"

#include "DVAPI/YSDVPrefs.h"

namespace {

constexpr double s_autoscrollTimerInterval[10] = {0.08, 0.04, 0.02, 0.01, 0.01,
                                                  0.01, 0.08, 0.08, 0.08, 0.08};
constexpr int32_t s_autoscrollStep[10] = {1, 1, 1, 1, 2, 4, 24, 48, 96, 192};
constexpr int32_t kDefaultScrollStep = 4;

} // namespace

int32_t GetAutoScrollStepIndex()
{
  int32_t& step = YSDVPrefs::shared().nScrollStep;
  // The cast turns negative values into large ones, so -1 is repaired as well; step is a
  // reference, so the preference itself changes.
  if (static_cast<uint32_t>(step) > 9)
    step = kDefaultScrollStep;
  return step;
}

double GetAutoScrollInterval()
{
  return s_autoscrollTimerInterval[GetAutoScrollStepIndex()];
}

int32_t GetAutoScrollStep()
{
  return s_autoscrollStep[GetAutoScrollStepIndex()];
}
