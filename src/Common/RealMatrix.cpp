/*
 * Builds, changes, inverts and applies affine matrices of six floats. Translating, scaling and
 * rotating change the matrix in place, so the order of calls matters.
 */
#include "Common/RealMatrix.h"

void ASRealMatrixIdentity(_t_DURealMatrix* m)
{
  *m = _t_DURealMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
}

void ASRealMatrixTranslate(_t_DURealMatrix* m, float tx, float ty)
{
  m->h += tx;
  m->v += ty;
}

// Since h and v stay, a translation made earlier is not scaled.
void ASRealMatrixScale(_t_DURealMatrix* m, float sx, float sy)
{
  m->a *= sx;
  m->b *= sy;
  m->c *= sx;
  m->d *= sy;
}

void ASRealMatrixRotate(_t_DURealMatrix* m, int16_t degrees)
{
  // The remainder keeps the sign of degrees: -90 stays -90 and becomes 270 below.
  int r = degrees % 360;
  if (r < 0)
    r += 360;
  const float a = m->a, b = m->b, c = m->c, d = m->d;
  switch (r) {
  case 90:
    *m = _t_DURealMatrix{-b, a, -d, c, m->h, m->v};
    break;
  case 180:
    *m = _t_DURealMatrix{-a, -b, -c, -d, m->h, m->v};
    break;
  case 270:
    *m = _t_DURealMatrix{b, -a, d, -c, m->h, m->v};
    break;
  default:
    break;
  }
}

void ASRealMatrixInv(const _t_DURealMatrix* m, _t_DURealMatrix* out)
{
  if (m->b == 0.0f && m->c == 0.0f) {
    *out = _t_DURealMatrix{1.0f / m->a, 0.0f, 0.0f, 1.0f / m->d, -m->h / m->a, -m->v / m->d};
    return;
  }
  const float det = m->a * m->d - m->b * m->c;
  if (det == 0.0f)
    return;
  // Built apart from out, so that out may be m itself.
  _t_DURealMatrix inv;
  inv.a = m->d / det;
  inv.b = -m->b / det;
  inv.c = -m->c / det;
  inv.d = m->a / det;
  inv.h = -(m->h * inv.a + m->v * inv.c);
  inv.v = -(m->h * inv.b + m->v * inv.d);
  *out = inv;
}

void ASRealCoordinateTransform(const _t_DURealMatrix* m, float* x, float* y)
{
  if (!m || !x || !y)
    return;
  // Both old values are needed for both results, so they are saved before *x is overwritten.
  const float ox = *x, oy = *y;
  *x = m->a * ox + m->c * oy + m->h;
  *y = m->b * ox + m->d * oy + m->v;
}
