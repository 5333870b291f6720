#include "Common/DeviceGeometry.h"

#include <QRectF>

#include <algorithm>

void OldDevRectToNew(const oldDVRect* oldRect, DVRect* newRect)
{
  newRect->left = oldRect->left;
  newRect->top = oldRect->top;
  newRect->right = oldRect->right;
  newRect->bottom = oldRect->bottom;
}

int16_t NarrowDevCoord(int32_t value)
{
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Clamped, not wrapped: a wrapped right edge of 40000 (-25536) would turn the
// rectangle inside out and an older caller would clip or draw nothing.
void NewDevRectToOld(const DVRect* newRect, oldDVRect* oldRect)
{
  oldRect->left = NarrowDevCoord(newRect->left);
  oldRect->top = NarrowDevCoord(newRect->top);
  oldRect->right = NarrowDevCoord(newRect->right);
  oldRect->bottom = NarrowDevCoord(newRect->bottom);
}

QRectF NSRectFromASRealRect(const _t_DURealRect& rect)
{
  const double left = rect.left;
  const double top = rect.top;
  return QRectF(left, top, double(rect.right) - left, double(rect.bottom) - top);
}

_t_DURealRect ASRealRectFromNSRect(const QRectF& rect)
{
  return _t_DURealRect{float(rect.x()), float(rect.y()), float(rect.x() + rect.width()),
                       float(rect.y() + rect.height())};
}
