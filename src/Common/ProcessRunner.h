// Starts outside programs with an argument list, never through a shell.
// Tests install a runner that records the calls.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a program run to its end left behind.
struct ProcessResult {
  // False when the program could not be started (missing, not executable).
  bool started = false;
  // True when it was still running at the time limit and was killed.
  bool timedOut = false;
  // Meaningful only for a program that started, ended by itself normally.
  int exitCode = -1;
  bool crashed = false;
  QByteArray output;
  // Why it failed to start, crashed or was killed.
  QString error;

  // Started, ended in time by itself, with exit code 0.
  bool succeeded() const { return started && !timedOut && !crashed && exitCode == 0; }
};

class ProcessRunner {
public:
  static constexpr int kDefaultTimeoutMs = 5000;

  virtual ~ProcessRunner() = default;
  // Starts program detached; false with a description when it could not
  // be started.
  virtual bool startDetached(const QString& program, const QStringList& arguments,
                             QString* error) = 0;
  // Runs program and waits for it, capturing its standard output; a
  // program still running after timeoutMs is killed.
  virtual ProcessResult run(const QString& program, const QStringList& arguments,
                            int timeoutMs = kDefaultTimeoutMs) = 0;

  static ProcessRunner& current();
  // Not owned; null restores the product's runner. Answers the previous
  // installed runner.
  static ProcessRunner* install(ProcessRunner* runner);
};
