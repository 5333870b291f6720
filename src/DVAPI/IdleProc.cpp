/*
 * Runs registered procedures periodically while the application is idle, and single procedures
 * after a delay. One application-wide timer drives the periodic list and compares each entry's
 * last run with a replaceable clock. Each delayed call has its own timer, which keeps retrying
 * while a modal window is open or another delayed call is running. The list and flags have no
 * lock.
 */
#include "DVAPI/IdleProc.h"

#include "DVAPI/DVApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <vector>

namespace {

struct YSIdleProcInfo {
  YuIdleProc proc;
  void* data;
  // Counted in sixtieths of a second: 30 means half a second.
  uint32_t period;
  double lasttime;
};

std::vector<YSIdleProcInfo>* s_idleProcs = nullptr;
bool bStarted = false;
// Shared by all delayed calls: if one runs an event loop of its own, the others wait for it to
// end.
bool s_bLocked = false;
YuClockProc gClock = nullptr;

double steadySeconds()
{
  static QElapsedTimer started = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return started.nsecsElapsed() / 1e9;
}

double now()
{
  return (gClock ? gClock : steadySeconds)();
}

// Qt has no run-loop modes: the idle timer's ticks are skipped while a
// modal dialog or a pop-up runs its own loop.
bool inDefaultMode()
{
  return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

void startIdleTimer()
{
  auto* timer = new QTimer(QCoreApplication::instance());
  // Ticks limit how finely periods are served: a period of 1 asks for 16.7 ms but waits for the
  // next 18 ms tick.
  timer->setInterval(18);
  QObject::connect(timer, &QTimer::timeout, [] {
    if (inDefaultMode())
      YuRunIdleProcs();
  });
  timer->start();
  bStarted = true;
}

// One deferred call; deletes itself after its procedure ran.
void startDeferred(YuIdleProc proc, void* clientData, double interval)
{
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(interval > 0 ? static_cast<int>(interval * 1000) : 0);
  QObject::connect(timer, &QTimer::timeout, [timer, proc, clientData] {
    // The timer keeps running, so the call is tried again at its next tick.
    if (s_bLocked)
      return;
    s_bLocked = true;
    // Cleared even when the procedure raises.
    struct Unlock {
      ~Unlock() { s_bLocked = false; }
    } unlock;
    if (!DVAppModalWindowIsOpen()) {
      // Stopped before the procedure runs, so it cannot fire again even if that raises.
      // deleteLater() is needed because this lambda belongs to the timer's connection and is still
      // running.
      timer->stop();
      timer->deleteLater();
      proc(clientData);
    } else if (timer->interval() < 10) {
      // A 0 ms timer would spin while the modal window is open.
      timer->setInterval(10);
    }
  });
  timer->start();
}

} // namespace

void YuRegisterIdleProc(YuIdleProc proc, void* clientData, uint32_t period)
{
  if (!proc || period == 0)
    return;
  if (!s_idleProcs)
    s_idleProcs = new std::vector<YSIdleProcInfo>;
  // Procedure and data together identify an entry; registering the pair again keeps the first
  // period.
  for (const YSIdleProcInfo& info : *s_idleProcs) {
    if (info.proc == proc && info.data == clientData)
      return;
  }
  // Starting from the present time makes the first run wait a full period.
  s_idleProcs->push_back({proc, clientData, period, now()});
  if (!bStarted && QCoreApplication::instance())
    startIdleTimer();
}

void YuUnregisterIdleProc(YuIdleProc proc, void* clientData)
{
  if (!s_idleProcs)
    return;
  for (std::size_t i = 0; i < s_idleProcs->size(); ++i) {
    const YSIdleProcInfo& info = (*s_idleProcs)[i];
    // Registration keeps pairs unique, so at most one entry matches.
    if (info.proc == proc && info.data == clientData)
      s_idleProcs->erase(s_idleProcs->begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void YuRunIdleProcs()
{
  if (!s_idleProcs || !DVAppIsIdle())
    return;
  const double tick = now();
  // Procedures may register and unregister: the length is read anew and
  // the entry copied before the call.
  for (std::size_t i = 0; i < s_idleProcs->size(); ++i) {
    const YSIdleProcInfo info = (*s_idleProcs)[i];
    if (!info.proc || info.period == 0 || tick - info.lasttime < info.period / 60.0)
      continue;
    info.proc(info.data);
    // The entry is searched for again because the call may have moved or removed it.
    for (YSIdleProcInfo& entry : *s_idleProcs) {
      if (entry.proc == info.proc && entry.data == info.data)
        entry.lasttime = tick;
    }
  }
}

void YuSetIdleClock(YuClockProc clock)
{
  // Entries keep the last-run times taken from the former clock.
  gClock = clock;
}

void YuDelayExecute(YuIdleProc proc, void* clientData)
{
  YuDelayExecuteWithTimeInterval(proc, clientData, 0);
}

void YuDelayExecuteWithTimeInterval(YuIdleProc proc, void* clientData, double interval)
{
  if (!proc || !QCoreApplication::instance())
    return;
  // Queued so that the timer is created in the application's thread, and so that even a zero
  // interval never runs the procedure inside this call.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [proc, clientData, interval] { startDeferred(proc, clientData, interval); },
      Qt::QueuedConnection);
}
