/*
 * Remembers which part of a vertical scroll bar a mouse press landed on. The press stores it
 * before Qt handles the event and the release clears it afterwards, so code run in between can
 * read it through hitPart().
 */
#include "PageView/YSPageScroller.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

YSPageScroller::YSPageScroller(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

void YSPageScroller::mousePressEvent(QMouseEvent* event)
{
  // Recorded before the press moves the bar: the move asks for it.
  QStyleOptionSlider option;
  initStyleOption(&option);
  switch (style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->position().toPoint(),
                                         this)) {
  case QStyle::SC_ScrollBarSubPage:
    hitPart_ = 1;
    break;
  case QStyle::SC_ScrollBarSlider:
    hitPart_ = 2;
    break;
  case QStyle::SC_ScrollBarAddPage:
    hitPart_ = 3;
    break;
  default:
    // Any other part, such as an arrow button, counts as none.
    hitPart_ = 0;
  }
  QScrollBar::mousePressEvent(event);
}

void YSPageScroller::mouseReleaseEvent(QMouseEvent* event)
{
  // The base class goes first, so that signals it emits still find the pressed part.
  QScrollBar::mouseReleaseEvent(event);
  hitPart_ = 0;
}
