// Timers on a test's own clock: installed for the life of the object,
// advanced by hand, firing due timers in time order. Nothing waits.
#pragma once

#include "Common/YSTimerSource.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace tessarin::test {

class FakeTimerSource final : public YSTimerSource {
public:
  FakeTimerSource() : previous_(YSTimerSource::current()) { YSTimerSource::setCurrent(this); }
  ~FakeTimerSource() override { YSTimerSource::setCurrent(previous_); }

  std::unique_ptr<YSTimer> start(double seconds, bool repeating,
                                 std::function<void()> fire) override
  {
    const uint64_t id = ++lastId_;
    timers_[id] = Entry{now_ + seconds, seconds, repeating, std::move(fire)};
    return std::make_unique<Handle>(this, id);
  }

  double now() const { return now_; }
  // Timers pending now.
  size_t pending() const { return timers_.size(); }
  // Moves the clock on, firing every timer that falls due on the way.
  void advance(double seconds)
  {
    const double end = now_ + seconds;
    for (;;) {
      auto next = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) {
        return a.second.due < b.second.due || (a.second.due == b.second.due && a.first < b.first);
      });
      if (next == timers_.end() || next->second.due > end + 1e-9)
        break;
      const uint64_t id = next->first;
      now_ = next->second.due;
      if (next->second.repeating)
        next->second.due += next->second.interval;
      // The callback may stop or start timers, this one included.
      std::function<void()> fire = next->second.fire;
      if (!next->second.repeating)
        timers_.erase(next);
      fire();
      (void)id;
    }
    now_ = end;
  }

private:
  struct Entry {
    double due;
    double interval;
    bool repeating;
    std::function<void()> fire;
  };
  class Handle final : public YSTimer {
  public:
    Handle(FakeTimerSource* source, uint64_t id) : source_(source), id_(id) {}
    ~Handle() override { source_->timers_.erase(id_); }

  private:
    FakeTimerSource* source_;
    uint64_t id_;
  };

  YSTimerSource* previous_;
  double now_ = 0;
  uint64_t lastId_ = 0;
  std::map<uint64_t, Entry> timers_;
};

} // namespace tessarin::test
