/*
 * Turns a pixel count into bytes, four per pixel, without padding.
 */
#include "Common/RasterLength.h"

int32_t RasterLength(int32_t pixels)
{
  return 4 * pixels;
}
