/*
 * Runs a helper thread that interrupts script engines once a deadline passes or resident memory
 * grows beyond an allowance. arm starts a run and empties the engine list, so engines join through
 * add after it; disarm ends the run, lifts the interrupts and returns the cause. One mutex guards
 * the state both threads use.
 */
#include "EScriptWatchdog.h"

#include <QJSEngine>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Often enough that a script allocating fast overshoots by little; reading
// the figure costs a few microseconds.
constexpr std::chrono::milliseconds kMemorySampleInterval{10};

} // namespace

EScriptWatchdog::~EScriptWatchdog()
{
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The lock is released before the join, because run needs it to leave its loop.
  changed_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

void EScriptWatchdog::arm(std::chrono::steady_clock::time_point deadline, int64_t base,
                          int64_t allowance)
{
  {
    std::lock_guard lock(mutex_);
    deadline_ = deadline;
    base_ = base;
    allowance_ = allowance;
    // Tells a wait begun for an earlier run that its deadline is out of date.
    ++generation_;
    fired_ = Stop::None;
    engines_.clear();
    if (!thread_.joinable())
      thread_ = std::thread([this] { run(); });
  }
  changed_.notify_all();
}

void EScriptWatchdog::add(QJSEngine* engine)
{
  std::lock_guard lock(mutex_);
  if (std::find(engines_.begin(), engines_.end(), engine) == engines_.end())
    engines_.push_back(engine);
  // An engine joining after the run was stopped stops at once too.
  if (fired_ != Stop::None)
    engine->setInterrupted(true);
}

void EScriptWatchdog::forget(QJSEngine* engine)
{
  std::lock_guard lock(mutex_);
  engines_.erase(std::remove(engines_.begin(), engines_.end(), engine), engines_.end());
}

EScriptWatchdog::Stop EScriptWatchdog::disarm()
{
  std::lock_guard lock(mutex_);
  // The thread is not woken: at its old wake time it sees the new generation and goes back to
  // waiting.
  deadline_.reset();
  ++generation_;
  for (QJSEngine* engine : engines_)
    engine->setInterrupted(false);
  engines_.clear();
  const Stop fired = fired_;
  fired_ = Stop::None;
  return fired;
}

int64_t EScriptWatchdog::residentBytes()
{
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (!statm)
    return 0;
  long long size = 0, resident = 0;
  const bool read = std::fscanf(statm, "%lld %lld", &size, &resident) == 2;
  std::fclose(statm);
  return read ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}

void EScriptWatchdog::stop(Stop why)
{
  fired_ = why;
  for (QJSEngine* engine : engines_)
    engine->setInterrupted(true);
}

void EScriptWatchdog::run()
{
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!deadline_ || fired_ != Stop::None) {
      changed_.wait(lock);
      continue;
    }
    // Copied because the wait releases the lock, and arm or disarm may change the members
    // meanwhile.
    const uint64_t generation = generation_;
    const auto deadline = *deadline_;
    const bool sampling = allowance_ > 0;
    const auto wake =
        sampling ? std::min(deadline, std::chrono::steady_clock::now() + kMemorySampleInterval)
                 : deadline;
    changed_.wait_until(lock, wake);
    if (stopping_ || generation != generation_ || fired_ != Stop::None)
      continue;
    // Time wins when both limits are passed. With base 100 MB and allowance 50 MB, memory stops
    // the run above 150 MB.
    if (std::chrono::steady_clock::now() >= deadline)
      stop(Stop::Time);
    else if (sampling && residentBytes() - base_ > allowance_)
      stop(Stop::Memory);
  }
}
