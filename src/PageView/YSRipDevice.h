// Engine bitmaps of the page view: the device record of an RGBA bitmap and
// the flip that the engine's bottom-up row order needs.
#pragma once

#include <folvane/types.h>

// From the viewer preferences (antialiasing, greeking, large images).
_t_RipDeviceInfo FillRipDeviceinfo(int width, int height, int rowWidth);

inline void flipForRows(_t_DURealMatrix* m, int height)
{
  m->b = -m->b;
  m->d = -m->d;
  m->v = static_cast<float>(height) - m->v;
}
