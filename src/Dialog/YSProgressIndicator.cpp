/*
 * Paints a grey track and the filled part over it; the setters store a value and schedule a
 * repaint, so changes made in a row can share one paint.
 */
#include "Dialog/YSProgressIndicator.h"

#include <QPainter>

namespace {

const QColor& fillColor()
{
  static const QColor color(28, 127, 167);
  return color;
}

} // namespace

YSProgressIndicator::YSProgressIndicator(QWidget* parent) : QWidget(parent)
{
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void YSProgressIndicator::setMinValue(double value)
{
  mMin = value;
  update();
}

void YSProgressIndicator::setMaxValue(double value)
{
  mMax = value;
  update();
}

void YSProgressIndicator::setDoubleValue(double value)
{
  mValue = value;
  update();
}

// With min 0, max 200 and value 50 the result is 0.25. A value past max gives 0, not a full bar.
double YSProgressIndicator::fillFraction(double min, double max, double value)
{
  if (min < max && value >= min && value <= max)
    return (value - min) / (max - min);
  return 0;
}

void YSProgressIndicator::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QRectF bounds = rect();
  painter.fillRect(bounds, QColor(Qt::gray));
  const double fraction = fillFraction(mMin, mMax, mValue);
  painter.fillRect(QRectF(bounds.topLeft(), QSizeF(bounds.width() * fraction, bounds.height())),
                   fillColor());
}
