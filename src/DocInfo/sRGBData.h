// The sRGB IEC61966-2.1 display profile (ICC version 2) that PDF/A marking
// embeds; built in from resources/color/sRGB.icc.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kSRGBDataSize = 3144;
extern const uint8_t sRGBData[kSRGBDataSize];
