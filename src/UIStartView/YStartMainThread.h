// Cloud providers may report sign-ins on any thread; the views act on them
// on the main thread only.
#pragma once

#include <QCoreApplication>
#include <QThread>

#include <concepts>
#include <utility>

// Runs call now on the main thread, else queues it there.
template <std::invocable Call> void YStartRunOnMainThread(Call&& call)
{
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    call();
    return;
  }
  QMetaObject::invokeMethod(app, std::forward<Call>(call), Qt::QueuedConnection);
}
