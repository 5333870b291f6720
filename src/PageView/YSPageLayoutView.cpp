/*
 * Converts points and rectangles between view points and device pixels by handing the view's
 * current scaleFactor() to free functions of the same names; the leading :: keeps each call from
 * resolving to the member itself.
 */
#include "PageView/YSPageLayoutView.h"

#include "PageView/YSBackingConversion.h"

QPointF YSPageLayoutView::convertPointToBackingEx(QPointF point) const
{
  return ::convertPointToBackingEx(point, scaleFactor());
}

QPointF YSPageLayoutView::convertPointFromBackingEx(QPointF point) const
{
  return ::convertPointFromBackingEx(point, scaleFactor());
}

QRectF YSPageLayoutView::convertRectToBackingEx(const QRectF& rect) const
{
  return ::convertRectToBackingEx(rect, scaleFactor());
}

QRectF YSPageLayoutView::convertRectFromBackingEx(const QRectF& rect) const
{
  return ::convertRectFromBackingEx(rect, scaleFactor());
}
