/*
 * Centres the text of a line edit by recomputing its text margins from the font height whenever
 * the field's size or font changes.
 */
#include "Common/YSVerticalTextField.h"

#include <QEvent>
#include <QFont>
#include <QFontMetricsF>

#include <cmath>

QRectF YSVerticalTextFieldCell::adjustedFrameToVerticallyCenterText(const QRectF& frame,
                                                                    const QFont* font)
{
  // A frame 30 high with a font of 17 gives floor(13 / 2) = 6 above and below. Without a font the
  // height counts as 0.
  const double fontHeight = font ? std::ceil(QFontMetricsF(*font).height()) : 0.0;
  const double dy = std::floor((frame.height() - fontHeight) / 2.0);
  return frame.adjusted(2.0, dy, -2.0, -dy);
}

QRectF YSVerticalTextFieldCell::drawingRectForBounds(const QRectF& rect, const QSizeF& cellSize)
{
  QRectF result = rect;
  // A rect 30 high with a cell of 20 becomes 20 high and moves down 5; a lower rect is returned
  // unchanged.
  if (result.height() > cellSize.height()) {
    const double diff = result.height() - cellSize.height();
    result.setHeight(cellSize.height());
    result.translate(0.0, diff / 2.0);
  }
  return result;
}

YSVerticalTextField::YSVerticalTextField(QWidget* parent) : QLineEdit(parent)
{
  updateMargins();
}

void YSVerticalTextField::resizeEvent(QResizeEvent* event)
{
  updateMargins();
  QLineEdit::resizeEvent(event);
}

void YSVerticalTextField::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::FontChange)
    updateMargins();
  QLineEdit::changeEvent(event);
}

void YSVerticalTextField::updateMargins()
{
  const QFont current = font();
  const QRectF bounds(rect());
  const QRectF text =
      YSVerticalTextFieldCell::adjustedFrameToVerticallyCenterText(bounds, &current);
  // A font taller than the field makes the inset negative; the margin then stays at 0.
  const int dy = qMax(0, static_cast<int>(text.top() - bounds.top()));
  setTextMargins(2, dy, 2, dy);
}
