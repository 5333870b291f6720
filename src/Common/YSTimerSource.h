// One-shot and repeating timers behind a replaceable source, so that tests
// drive the timed behaviour of documents and page views on their own clock
// instead of waiting.
#pragma once

#include <functional>
#include <memory>

// A scheduled timer; destroying it stops it. The callback may destroy it.
class YSTimer {
public:
  virtual ~YSTimer() = default;
};

class YSTimerSource {
public:
  virtual ~YSTimerSource() = default;
  // Calls fire after seconds, and every seconds again when repeating, until
  // the timer is destroyed.
  virtual std::unique_ptr<YSTimer> start(double seconds, bool repeating,
                                         std::function<void()> fire) = 0;

  // The source new timers come from: Qt's main-loop timers unless a test
  // installed another. Null restores Qt's.
  static YSTimerSource* current();
  static void setCurrent(YSTimerSource* source);
};

// Starts a timer on the current source.
std::unique_ptr<YSTimer> YSStartTimer(double seconds, bool repeating, std::function<void()> fire);
