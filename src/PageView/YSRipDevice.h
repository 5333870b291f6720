// The flip that the engine's bottom-up row order needs in the page view's
// bitmaps.
#pragma once

#include <folvane/types.h>

inline void flipForRows(_t_DURealMatrix* m, int height)
{
  m->b = -m->b;
  m->d = -m->d;
  m->v = static_cast<float>(height) - m->v;
}
