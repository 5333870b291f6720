/*
 * Paints a scroll bar as an optional flat colour with the style's slider on top; a new colour
 * takes effect at the next repaint.
 */
#include "UIStartView/YScrollerWithNoBackground.h"

#include <QPainter>
#include <QStyleOptionSlider>

YScrollerWithNoBackground::YScrollerWithNoBackground(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{}

void YScrollerWithNoBackground::setSlotColor(std::optional<YSNamedColor> color)
{
  slotColor_ = std::move(color);
  update();
}

void YScrollerWithNoBackground::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  if (slotColor_)
    painter.fillRect(rect(), slotColor_->resolve(this));
  QStyleOptionSlider option;
  initStyleOption(&option);
  // Limited to the slider, so the style's groove and arrow buttons are not asked for.
  option.subControls = QStyle::SC_ScrollBarSlider;
  style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
}
