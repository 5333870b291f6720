// Auto-scroll speeds: the preference ScrollStep (0 to 9) picks the timer
// interval and the points moved on each tick.
#pragma once

#include <cstdint>

// A stored value above 9 is repaired to 4 in the preferences first.
int32_t GetAutoScrollStepIndex();
// Seconds between ticks.
double GetAutoScrollInterval();
// Points per tick.
int32_t GetAutoScrollStep();
