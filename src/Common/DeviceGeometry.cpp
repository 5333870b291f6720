#include "Common/DeviceGeometry.h"

#include <QRectF>

void OldDevRectToNew(const oldDVRect* oldRect, DVRect* newRect)
{
  newRect->left = oldRect->left;
  newRect->top = oldRect->top;
  newRect->right = oldRect->right;
  newRect->bottom = oldRect->bottom;
}

void NewDevRectToOld(const DVRect* newRect, oldDVRect* oldRect)
{
  oldRect->left = static_cast<int16_t>(newRect->left);
  oldRect->top = static_cast<int16_t>(newRect->top);
  oldRect->right = static_cast<int16_t>(newRect->right);
  oldRect->bottom = static_cast<int16_t>(newRect->bottom);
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
