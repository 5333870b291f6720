#include "DVAPI/EscapeWatcher.h"

#include <QCoreApplication>
#include <QKeyEvent>

EscapeWatcher& EscapeWatcher::shared()
{
  static EscapeWatcher* watcher = new EscapeWatcher;
  return *watcher;
}

void EscapeWatcher::arm()
{
  if (!installed_ && QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    installed_ = true;
  }
  seen_ = false;
}

bool EscapeWatcher::takeEscape()
{
  const bool seen = seen_;
  seen_ = false;
  return seen;
}

bool EscapeWatcher::eventFilter(QObject* watched, QEvent* event)
{
  // A key press reaches the filter once per receiver it propagates to;
  // noting it twice does no harm.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    seen_ = true;
  return QObject::eventFilter(watched, event);
}
