// Stops scripts that run too long or grow the process too much. One thread
// waits for the deadline of the outermost running script, sampling the
// process's resident memory meanwhile, and interrupts every engine taking
// part in the run; the main thread arms, adds engines and disarms.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QJSEngine;

class EScriptWatchdog {
public:
  enum class Stop { None, Time, Memory };

  EScriptWatchdog() = default;
  ~EScriptWatchdog();
  EScriptWatchdog(const EScriptWatchdog&) = delete;
  EScriptWatchdog& operator=(const EScriptWatchdog&) = delete;

  // The run stops at the deadline, or once the process holds more than
  // `allowance` bytes over `base` (no memory check when allowance <= 0).
  void arm(std::chrono::steady_clock::time_point deadline, int64_t base, int64_t allowance);
  // An engine that takes part in the armed run.
  void add(QJSEngine* engine);
  // Before an engine is destroyed.
  void forget(QJSEngine* engine);
  // Ends the run and tells why it was stopped. The engines are re-enabled.
  Stop disarm();

  // The process's resident bytes; 0 when unknown.
  static int64_t residentBytes();

private:
  void run();
  void stop(Stop why);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  bool stopping_ = false;
  Stop fired_ = Stop::None;
  uint64_t generation_ = 0;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  int64_t base_ = 0;
  int64_t allowance_ = 0;
  std::vector<QJSEngine*> engines_;
};
