// Text on printed sheets: its size, its box in a rectangle and its glyph
// outlines in the drawing space (y up).
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QFont;
class QString;

namespace PrintText {

// Width of the widest line and height down to the last line's descent,
// both rounded up; 0 x 0 without lines.
QSizeF GetTextSize(const QRectF& r, const QString& text, const QFont& font);
// Centred across r, against its top edge, origin truncated.
QRectF TextBox(const QRectF& r, const QString& text, const QFont& font);

struct OutlineElement {
  enum Kind { kMove, kLine, kCurve } kind; // filling closes the subpaths
  QPointF p[3]; // the end point last: p[0] for moves and lines, p[2] for curves
};
// The outlines of the text laid out in its box, in the drawing space.
std::vector<OutlineElement> TextOutline(const QRectF& r, const QString& text, const QFont& font);

} // namespace PrintText
