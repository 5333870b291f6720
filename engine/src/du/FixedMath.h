// Fixed-point helpers shared inside the engine.
#pragma once

#include <folvane/types.h>

namespace folvane::du {

// Rounds a value scaled by 2^shift to the nearest integer (halves away from
// zero) and saturates to the DUFixed range.
DUFixed roundShiftSaturate(__int128 value, int shift);
// x (in units) to DUFixed: rounded, saturated, NaN -> 0.
DUFixed toFixed(double x);

} // namespace folvane::du
