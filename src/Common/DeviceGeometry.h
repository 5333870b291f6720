// Device rectangles and points of the viewer (y down, whole pixels), the
// older 16-bit rectangle, and their conversions.
#pragma once

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

class QRectF;

// Right and bottom exclusive; normalised when left <= right, top <= bottom.
struct DVRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct _t_DVPoint {
  int32_t h;
  int32_t v;
};

// The device rectangle of the older plug-in entry points.
struct oldDVRect {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

static_assert(sizeof(DVRect) == 16 && offsetof(DVRect, bottom) == 12);
static_assert(sizeof(_t_DVPoint) == 8 && offsetof(_t_DVPoint, v) == 4);
static_assert(sizeof(oldDVRect) == 8 && offsetof(oldDVRect, bottom) == 6);

// Widens each field with its sign.
void OldDevRectToNew(const oldDVRect* oldRect, DVRect* newRect);
// Held to the 16-bit range: a far point stays on its side instead of
// wrapping to the other one.
int16_t NarrowDevCoord(int32_t value);
void NewDevRectToOld(const DVRect* newRect, oldDVRect* oldRect);
// Origin (left, top), size (right - left, bottom - top): flipped view space.
QRectF NSRectFromASRealRect(const _t_DURealRect& rect);
_t_DURealRect ASRealRectFromNSRect(const QRectF& rect);
