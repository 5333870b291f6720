/*
 * Runs one drag to its end: the application-wide event filter and the timer both feed tracked(),
 * and either can finish the drag. Both set done_ before the final kButtonUp, so a slot that
 * handles events meanwhile cannot cause a second one. done_ is not reset, so an object serves a
 * single drag.
 */
#include "PageView/YSTrackingLoop.h"

#include "DVAPI/DVSysInput.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

YSTrackingLoop::YSTrackingLoop(QWidget* widget) : widget_(widget)
{
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &YSTrackingLoop::tick);
  // Gives a tick or key press that comes before any move a real cursor position to report.
  if (widget_)
    last_ = widget_->mapFromGlobal(QCursor::pos());
}

YSTrackingLoop::~YSTrackingLoop()
{
  QCoreApplication::instance()->removeEventFilter(this);
}

void YSTrackingLoop::exec()
{
  if (!widget_ || done_)
    return;
  QCoreApplication::instance()->installEventFilter(this);
  timer_.start();
  loop_.exec();
  timer_.stop();
  QCoreApplication::instance()->removeEventFilter(this);
}

bool YSTrackingLoop::eventFilter(QObject*, QEvent* event)
{
  if (done_)
    return false;
  switch (event->type()) {
  case QEvent::MouseMove: {
    auto* e = static_cast<QMouseEvent*>(event);
    // Moves without the left button are passed on unannounced.
    if (!(e->buttons() & Qt::LeftButton))
      return false;
    last_ = widget_->mapFromGlobal(e->globalPosition());
    emit tracked(kDragged, last_);
    return true;
  }
  case QEvent::MouseButtonRelease: {
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() != Qt::LeftButton)
      return false;
    last_ = widget_->mapFromGlobal(e->globalPosition());
    done_ = true;
    emit tracked(kButtonUp, last_);
    loop_.quit();
    return true;
  }
  case QEvent::KeyPress:
    emit tracked(kKeyDown, last_);
    return true;
  default:
    return false;
  }
}

void YSTrackingLoop::tick()
{
  if (done_)
    return;
  // A release that never reached us (another window took it) ends the drag.
  if (!DVSysMouseIsStillDown()) {
    done_ = true;
    emit tracked(kButtonUp, last_);
    loop_.quit();
    return;
  }
  emit tracked(kTick, last_);
}
