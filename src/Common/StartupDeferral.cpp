#include "Common/StartupDeferral.h"

#include <QCoreApplication>
#include <QTimer>

#include <deque>
#include <utility>

namespace {

constexpr int kLongestHoldMs = 2000;

struct Queue {
  bool pending = false;
  bool scheduled = false;
  // Counts flushes: a timer left from an earlier round does nothing.
  int round = 0;
  std::deque<std::function<void()>> work;
};

Queue& queue()
{
  static Queue q;
  return q;
}

void schedule()
{
  Queue& q = queue();
  if (q.scheduled)
    return;
  q.scheduled = true;
  if (QCoreApplication::instance())
    QTimer::singleShot(0, QCoreApplication::instance(), [round = q.round] {
      if (queue().round == round)
        StartupDeferral::flush();
    });
  else
    StartupDeferral::flush();
}

} // namespace

namespace StartupDeferral {

void expectFirstPage()
{
  Queue& q = queue();
  if (q.pending)
    return;
  q.pending = true;
  // A page that never shows (a refused password, a broken file) holds
  // nothing back for long.
  if (QCoreApplication::instance())
    QTimer::singleShot(kLongestHoldMs, QCoreApplication::instance(), [round = q.round] {
      if (queue().round == round)
        release();
    });
}

bool pending()
{
  return queue().pending;
}

void defer(std::function<void()> work)
{
  if (!work)
    return;
  if (!pending()) {
    work();
    return;
  }
  queue().work.push_back(std::move(work));
}

void release()
{
  if (pending())
    schedule();
}

void flush()
{
  Queue& q = queue();
  q.pending = false;
  q.scheduled = false;
  ++q.round;
  // Work run here may defer more; it runs at once now.
  while (!q.work.empty()) {
    std::function<void()> next = std::move(q.work.front());
    q.work.pop_front();
    next();
  }
}

} // namespace StartupDeferral
