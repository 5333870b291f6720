/*
 * Runs a callable immediately on the application's thread, or when no application exists, and
 * otherwise queues it there without waiting.
 */
#include "UIStartView/YStartMainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

void YStartRunOnMainThread(std::function<void()> call)
{
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    call();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}
