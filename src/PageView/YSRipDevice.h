// The flip that the engine's bottom-up row order needs in the page view's
// bitmaps, and the scaling of a page-to-device matrix into a reduced bitmap.
#pragma once

#include <folvane/types.h>

inline void flipForRows(_t_DURealMatrix* m, int height)
{
  m->b = -m->b;
  m->d = -m->d;
  m->v = static_cast<float>(height) - m->v;
}

// Device x and y scaled by sx and sy (before the flip).
inline void scaleDevice(_t_DURealMatrix* m, float sx, float sy)
{
  m->a *= sx;
  m->c *= sx;
  m->h *= sx;
  m->b *= sy;
  m->d *= sy;
  m->v *= sy;
}
