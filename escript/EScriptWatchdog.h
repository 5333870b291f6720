// Interrupts scripts that run too long. One thread waits for the deadline
// of the outermost running script and interrupts every engine taking part
// in it; the main thread arms, adds engines and disarms.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QJSEngine;

class EScriptWatchdog {
public:
  EScriptWatchdog() = default;
  ~EScriptWatchdog();
  EScriptWatchdog(const EScriptWatchdog&) = delete;
  EScriptWatchdog& operator=(const EScriptWatchdog&) = delete;

  void arm(std::chrono::milliseconds timeout);
  // An engine that takes part in the armed run.
  void add(QJSEngine* engine);
  // Before an engine is destroyed.
  void forget(QJSEngine* engine);
  // Ends the run; true when it was interrupted. The engines are
  // re-enabled.
  bool disarm();

private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  bool stopping_ = false;
  bool fired_ = false;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::vector<QJSEngine*> engines_;
};
