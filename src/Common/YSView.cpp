/*
 * Fills the exposed part of a widget with its background colour, resolved at each paint, and
 * paints nothing when none is set.
 */
#include "Common/YSView.h"

#include <QPaintEvent>
#include <QPainter>

YSView::YSView(QWidget* parent) : QWidget(parent) {}

YSView::YSView(const YSNamedColor& backgroundColor, QWidget* parent)
    : QWidget(parent), backgroundColor_(backgroundColor)
{}

YSView::~YSView() = default;

void YSView::paintEvent(QPaintEvent* event)
{
  if (!backgroundColor_)
    return;
  QPainter painter(this);
  painter.fillRect(event->rect(), backgroundColor_->resolve(this));
}
