// The drawing operations a print job sends to the sheet being printed, in
// the drawing space of the output context: origin at the lower-left corner
// of the imageable area, y up, one unit per device pixel.
#pragma once

#include <QPointF>
#include <QRectF>

#include <cstddef>

class QFont;
class QImage;
class QString;

// A colour of 1 (gray), 3 (RGB) or 4 (RGB and alpha) components in 0..1.
struct PrintColor {
  int count = 3;
  double c[4] = {0, 0, 0, 1};
};

// Rectangles are origin (lower-left) and size.
class CGContextImpl {
public:
  virtual ~CGContextImpl() = default;
  virtual void CGContextSaveGState() = 0;
  virtual void CGContextRestoreGState() = 0;
  virtual void CGContextSetStrokeColorWithColor(const PrintColor& color) = 0;
  virtual void CGContextSetFillColorWithColor(const PrintColor& color) = 0;
  virtual void CGContextSetLineWidth(double width) = 0;
  virtual void CGContextBeginPath() = 0;
  virtual void CGContextStrokePath() = 0;
  virtual void CGContextClipToRect(const QRectF& r) = 0;
  // Undoes the last clip still in force; nothing without one.
  virtual void CGContextResetClip() = 0;
  virtual void CGContextAddRect(const QRectF& r) = 0;
  virtual void CGContextMoveToPoint(double x, double y) = 0;
  virtual void CGContextAddLineToPoint(double x, double y) = 0;
  virtual void CGContextAddLines(const QPointF* points, size_t count) = 0;
  virtual void CGContextFillRect(const QRectF& r) = 0;
  // One image pixel per unit, rows from the top, placed at r's origin.
  virtual void CGContextDrawImage(const QRectF& r, const QImage& image) = 0;
  // The image stretched over r.
  virtual void CGContextDrawImageInRect(const QRectF& r, const QImage& image)
  {
    CGContextDrawImage(r, image);
  }
  virtual void CGContextDrawText(const QRectF& r, const QString& text, const QFont& font) = 0;
};
