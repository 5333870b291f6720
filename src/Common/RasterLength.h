// Row length of the 32-bit pixel buffers the engine draws into.
#pragma once

#include <cstdint>

// Bytes per row of pixels pixels.
int32_t RasterLength(int32_t pixels);
