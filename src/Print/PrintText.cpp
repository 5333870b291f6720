/*
 * Measures text of one or more lines, places it in a rectangle and turns it into glyph outlines
 * for a y-up sheet. TextOutline takes its box from TextBox, which takes its size from GetTextSize,
 * so all three agree on line breaks and metrics.
 */
#include "Print/PrintText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QString>
#include <QStringList>

#include <cmath>

namespace PrintText {

namespace {

QStringList linesOf(const QString& text)
{
  // Splitting an empty text would give one empty line, not none.
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

} // namespace

QSizeF GetTextSize(const QRectF&, const QString& text, const QFont& font)
{
  const QStringList lines = linesOf(text);
  if (lines.isEmpty())
    return {0, 0};
  const QFontMetricsF m(font);
  double width = 0;
  for (const QString& line : lines)
    width = std::max(width, m.horizontalAdvance(line));
  // Only the gaps between lines use the line spacing: ascent 10, spacing 14 and descent 3 give 10
  // + 14 + 3 = 27 for two lines.
  const double height = m.ascent() + (lines.size() - 1) * m.lineSpacing() + m.descent();
  return {std::ceil(width), std::ceil(height)};
}

QRectF TextBox(const QRectF& r, const QString& text, const QFont& font)
{
  const QSizeF size = GetTextSize(r, text, font);
  return {std::trunc(r.x() + r.width() / 2 - size.width() / 2),
          std::trunc(r.y() + r.height() - size.height()), size.width(), size.height()};
}

std::vector<OutlineElement> TextOutline(const QRectF& r, const QString& text, const QFont& font)
{
  std::vector<OutlineElement> out;
  const QStringList lines = linesOf(text);
  if (lines.isEmpty())
    return out;
  const QRectF box = TextBox(r, text, font);
  const QFontMetricsF m(font);
  const double top = box.y() + box.height();
  for (int i = 0; i < lines.size(); ++i) {
    // Qt's outlines are y-down about the baseline; the sheet is y-up.
    const double baseline = top - m.ascent() - i * m.lineSpacing();
    QPainterPath path;
    path.addText(QPointF(0, 0), font, lines[i]);
    auto at = [&](const QPointF& p) { return QPointF(box.x() + p.x(), baseline - p.y()); };
    for (int k = 0; k < path.elementCount(); ++k) {
      const QPainterPath::Element e = path.elementAt(k);
      if (e.isMoveTo()) {
        out.push_back({OutlineElement::kMove, {at(e), {}, {}}});
      } else if (e.isLineTo()) {
        out.push_back({OutlineElement::kLine, {at(e), {}, {}}});
      } else if (e.isCurveTo() && k + 2 < path.elementCount()) {
        out.push_back({OutlineElement::kCurve,
                       {at(e), at(path.elementAt(k + 1)), at(path.elementAt(k + 2))}});
        // Qt stores a cubic curve as three elements, the two after the first holding data only;
        // they are used here and must be skipped.
        k += 2;
      }
    }
  }
  return out;
}

} // namespace PrintText
