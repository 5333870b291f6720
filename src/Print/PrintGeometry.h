// Rectangles of a printed sheet and their conversions. The sheet's space
// has y growing upwards: top lies above bottom.
#pragma once

#include <folvane/types.h>

class QRectF;

struct tagPOINT {
  float x = 0;
  float y = 0;
};

struct tagRECT {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  // Becomes the overlap with other; all zeros and false when there is none.
  bool IntersectWith(const tagRECT& other);
};

// The bounding box of the rectangle through the matrix: left and top
// truncated toward zero, right and bottom rounded up, so that for
// non-negative values the width grows and the height shrinks to whole units.
tagRECT Util_MxRt(const _t_DURealMatrix& matrix, const _t_DUFixedRect& rect);
void RectToRealRect(const tagRECT& rect, _t_DURealRect* out);
// Origin (left, bottom), width right - left, height top - bottom.
QRectF CRectToCGRect(const tagRECT& rect);
// False, out untouched, for a matrix without an inverse.
bool InvertMatrix(const _t_DURealMatrix& m, _t_DURealMatrix& out);
