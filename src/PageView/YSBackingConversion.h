// View points to backing-store pixels and back (y down in both). Backing
// pixels are view points times the page view's scale factor.
#pragma once

#include <QPointF>
#include <QRectF>

// Each coordinate scaled and floored.
QPointF convertPointToBackingEx(QPointF point, double scale);
QPointF convertPointFromBackingEx(QPointF point, double scale);
// Scaled, then made integral outward on every edge.
QRectF convertRectToBackingEx(const QRectF& rect, double scale);
QRectF convertRectFromBackingEx(const QRectF& rect, double scale);
// Integral inward on every edge; an empty result keeps its origin.
QRectF integralRectInward(const QRectF& rect);
