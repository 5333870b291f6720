// In-place arithmetic on 32-bit real matrices:
// (x, y) -> (a*x + c*y + h, b*x + d*y + v).
#pragma once

#include <folvane/types.h>

#include <cstdint>

void ASRealMatrixIdentity(_t_DURealMatrix* m);
void ASRealMatrixTranslate(_t_DURealMatrix* m, float tx, float ty);
// a and c by sx, b and d by sy; the translation stays.
void ASRealMatrixScale(_t_DURealMatrix* m, float sx, float sy);
// Turns the linear part by a multiple of 90 degrees counter-clockwise; any
// other angle leaves it unchanged.
void ASRealMatrixRotate(_t_DURealMatrix* m, int16_t degrees);
// out is left untouched when the matrix is singular.
void ASRealMatrixInv(const _t_DURealMatrix* m, _t_DURealMatrix* out);
// Maps (*x, *y) through m in place; nothing when any pointer is null.
void ASRealCoordinateTransform(const _t_DURealMatrix* m, float* x, float* y);
