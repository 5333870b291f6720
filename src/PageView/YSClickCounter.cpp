/*
 * Turns a stream of presses into click counts by comparing each press with the one stored before
 * it.
 */
#include "PageView/YSClickCounter.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <cmath>

int YSClickCounter::press(Qt::MouseButton button, QPointF globalPos, uint64_t timestamp,
                          bool doubleClick)
{
  const QStyleHints* hints = QGuiApplication::styleHints();
  const uint64_t interval = static_cast<uint64_t>(hints->mouseDoubleClickInterval());
  const double distance = hints->mouseDoubleClickDistance();
  // Distance is tested per axis and from the last press, not the first: with a distance of 5, a
  // move of (5, 5) still continues the count.
  const bool continues = count_ > 0 && button == button_ && timestamp >= time_ &&
                         timestamp - time_ <= interval &&
                         std::abs(globalPos.x() - pos_.x()) <= distance &&
                         std::abs(globalPos.y() - pos_.y()) <= distance;
  count_ = continues ? count_ + 1 : 1;
  if (doubleClick && count_ < 2)
    count_ = 2;
  button_ = button;
  pos_ = globalPos;
  time_ = timestamp;
  return count_;
}
