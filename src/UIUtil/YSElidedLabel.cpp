/*
 * Paints a plain-text label, cutting the text to the current contents width at each paint while
 * text() keeps the full string.
 */
#include "UIUtil/YSElidedLabel.h"

#include <QPainter>

YSElidedLabel::YSElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QLabel(text, parent), mode_(mode)
{
  setTextFormat(Qt::PlainText);
  // Narrower than its text is allowed: the text is shortened instead.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString YSElidedLabel::shownText() const
{
  // Measured against contentsRect(), the same rectangle that paintEvent draws in.
  return fontMetrics().elidedText(text(), mode_, contentsRect().width());
}

void YSElidedLabel::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
}
