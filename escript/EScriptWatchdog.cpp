#include "EScriptWatchdog.h"

#include <QJSEngine>

#include <algorithm>

EScriptWatchdog::~EScriptWatchdog()
{
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

void EScriptWatchdog::arm(std::chrono::milliseconds timeout)
{
  {
    std::lock_guard lock(mutex_);
    deadline_ = std::chrono::steady_clock::now() + timeout;
    fired_ = false;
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
  // An engine joining after the deadline stops at once too.
  if (fired_)
    engine->setInterrupted(true);
}

void EScriptWatchdog::forget(QJSEngine* engine)
{
  std::lock_guard lock(mutex_);
  engines_.erase(std::remove(engines_.begin(), engines_.end(), engine), engines_.end());
}

bool EScriptWatchdog::disarm()
{
  std::lock_guard lock(mutex_);
  deadline_.reset();
  for (QJSEngine* engine : engines_)
    engine->setInterrupted(false);
  engines_.clear();
  const bool fired = fired_;
  fired_ = false;
  return fired;
}

void EScriptWatchdog::run()
{
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!deadline_ || fired_) {
      changed_.wait(lock);
      continue;
    }
    const auto deadline = *deadline_;
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && deadline_ &&
        *deadline_ == deadline && !fired_) {
      fired_ = true;
      for (QJSEngine* engine : engines_)
        engine->setInterrupted(true);
    }
  }
}
