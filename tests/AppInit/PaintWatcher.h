// Watches a widget's paints.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>

// Keeps the rectangle of a widget's last paint.
class PaintWatcher : public QObject {
public:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
      painted = static_cast<QPaintEvent*>(event)->region().boundingRect();
    return false;
  }
  // Empty until the widget paints.
  QRect painted;
};
