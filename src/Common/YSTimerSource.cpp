/*
 * Hands out timers from a replaceable source, with one built on QTimer as the default.
 * YSStartTimer asks the current source for each new timer, and the returned object owns the
 * timer's life.
 */
#include "Common/YSTimerSource.h"

#include <QTimer>

#include <cmath>

namespace {

class QtTimer final : public YSTimer {
public:
  QtTimer(double seconds, bool repeating, std::function<void()> fire) : timer_(new QTimer)
  {
    timer_->setSingleShot(!repeating);
    // The QTimer is also the context object, so the connection ends with it.
    QObject::connect(timer_, &QTimer::timeout, timer_, std::move(fire));
    // QTimer counts whole milliseconds: 0.25 seconds becomes 250.
    timer_->start(static_cast<int>(std::lround(seconds * 1000.0)));
  }
  ~QtTimer() override
  {
    // The callback may be the one destroying this timer: the QTimer goes
    // once its signal has returned.
    timer_->stop();
    timer_->deleteLater();
  }

private:
  QTimer* timer_;
};

class QtTimerSource final : public YSTimerSource {
public:
  std::unique_ptr<YSTimer> start(double seconds, bool repeating,
                                 std::function<void()> fire) override
  {
    return std::make_unique<QtTimer>(seconds, repeating, std::move(fire));
  }
};

YSTimerSource* gSource = nullptr;

} // namespace

YSTimerSource* YSTimerSource::current()
{
  static QtTimerSource qt;
  return gSource ? gSource : &qt;
}

void YSTimerSource::setCurrent(YSTimerSource* source)
{
  // Only the pointer is kept, so the source must outlive its use here. Timers already running are
  // not affected.
  gSource = source;
}

std::unique_ptr<YSTimer> YSStartTimer(double seconds, bool repeating, std::function<void()> fire)
{
  return YSTimerSource::current()->start(seconds, repeating, std::move(fire));
}
