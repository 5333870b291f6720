// The engine's render device record for a 32-bit pixel buffer, filled from
// the display preferences before each drawing.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// Zeroes the record and fills it: size, format, the buffer's width, height
// and row length, anti-aliasing, greeking, large images and thin-line
// smoothing from the preferences.
void FillRipDeviceinfo(_t_RipDeviceInfo* record, int32_t width, int32_t height,
                       int32_t pixelsPerRow);
