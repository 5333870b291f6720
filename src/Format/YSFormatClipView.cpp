/*
 * Paints its whole area in the palette's window colour, because WA_OpaquePaintEvent stops Qt
 * erasing the background first.
 */
#include "Format/YSFormatClipView.h"

#include <QPainter>
#include <QPalette>

YSFormatClipView::YSFormatClipView(QWidget* parent) : QWidget(parent)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void YSFormatClipView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
}
