// Clicks, drags and moves of the mouse on a page view of the started
// program. The keys and button the program reads are held for the press; a
// drag queues its move and release before the press, for the page view's
// tracking loop.
#pragma once

#include "HeldInput.h"

#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"

#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>

// The viewport point over a point of the page view's working page.
inline QPointF ViewportOfPagePoint(DVPageView view, double x, double y)
{
  const _t_DUFixedPoint point{FloatToDUFixed(float(x)), FloatToDUFixed(float(y))};
  float vx = 0, vy = 0;
  DVPageViewPointToView(view, &point, &vx, &vy);
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  const QPointF screen = impl->viewPointToScreen(QPointF(vx, vy));
  return dynamic_cast<QAbstractScrollArea*>(impl)->viewport()->mapFromGlobal(screen.toPoint());
}

inline QPointF ViewportOfDevicePoint(DVPageView view, int32_t x, int32_t y)
{
  _t_DUFixedPoint point{};
  DVPageViewDevicePointToPage(view, x, y, &point);
  return ViewportOfPagePoint(view, DUFixedToFloat(point.h), DUFixedToFloat(point.v));
}

class PageViewMouse {
public:
  explicit PageViewMouse(DVPageView view)
      : viewport_(dynamic_cast<QAbstractScrollArea*>(DVPageViewToImpl(view))->viewport())
  {}

  void click(QPointF at, Qt::KeyboardModifiers held = Qt::NoModifier)
  {
    held_.modifiers = held;
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, held);
    send(QEvent::MouseButtonRelease, at, Qt::NoButton, held);
    held_.modifiers = Qt::NoModifier;
    settle();
  }

  void drag(QPointF from, QPointF to, Qt::KeyboardModifiers held = Qt::NoModifier)
  {
    held_.modifiers = held;
    held_.buttons = Qt::LeftButton;
    const QPointF global = viewport_->mapToGlobal(to);
    QCoreApplication::postEvent(viewport_, new QMouseEvent(QEvent::MouseMove, to, global,
                                                           Qt::NoButton, Qt::LeftButton, held));
    QCoreApplication::postEvent(viewport_, new QMouseEvent(QEvent::MouseButtonRelease, to, global,
                                                           Qt::LeftButton, Qt::NoButton, held));
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, held);
    held_.buttons = Qt::NoButton;
    held_.modifiers = Qt::NoModifier;
    settle();
  }

  // The mouse over a point with no button down.
  void hover(QPointF at)
  {
    QMouseEvent move(QEvent::MouseMove, at, viewport_->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport_, &move);
  }

private:
  void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers held)
  {
    // Presses far apart in time: none makes a double click.
    time_ += type == QEvent::MouseButtonPress ? 10000 : 10;
    QMouseEvent event(type, at, viewport_->mapToGlobal(at), Qt::LeftButton, buttons, held);
    event.setTimestamp(time_);
    QApplication::sendEvent(viewport_, &event);
  }
  static void settle()
  {
    for (int i = 0; i < 5; ++i)
      QApplication::processEvents();
  }

  QWidget* viewport_;
  HeldInput held_;
  inline static uint64_t time_ = 0;
};
