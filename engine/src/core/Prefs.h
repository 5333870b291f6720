// Engine preferences: what renders consult besides DDGetPreference.
#pragma once

#include <cstdint>

namespace folvane::core {
// Moves whenever a preference is set; contexts re-apply values when it moved.
uint32_t preferencesVersion();
} // namespace folvane::core
