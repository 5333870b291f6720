/*
 * Fills the widget with its colour, if one is set, before the base class paints on top.
 */
#include "UIStartView/YViewWithBackgroundColor.h"

#include <QPainter>

YViewWithBackgroundColor::YViewWithBackgroundColor(QWidget* parent)
    : KeyboardNavigationRootView(parent)
{}

void YViewWithBackgroundColor::setBackgroundColor(std::optional<YSNamedColor> color)
{
  backgroundColor_ = std::move(color);
  update();
}

void YViewWithBackgroundColor::paintEvent(QPaintEvent* event)
{
  if (backgroundColor_) {
    // The painter's scope ends before the base call, as a widget allows one active painter at a
    // time.
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor_->resolve(this));
  }
  KeyboardNavigationRootView::paintEvent(event);
}
