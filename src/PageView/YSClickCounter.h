// Counts clicks of one button: a press within the platform's double-click
// interval and distance of the previous press of the same button continues
// the count (2, 3, ...); any other press starts again at 1. Qt reports only
// double clicks, so presses and double-click events are both fed here.
#pragma once

#include <QPointF>
#include <Qt>

#include <cstdint>

class YSClickCounter {
public:
  // Answers the click count of this press. Time in milliseconds. A press
  // the window system calls a double click counts at least two, whatever
  // presses came before it.
  int press(Qt::MouseButton button, QPointF globalPos, uint64_t timestamp,
            bool doubleClick = false);
  int count() const { return count_; }

private:
  Qt::MouseButton button_ = Qt::NoButton;
  QPointF pos_;
  uint64_t time_ = 0;
  int count_ = 0;
};
