// Starts outside programs with an argument list, never through a shell.
// Tests install a runner that records the calls.
#pragma once

#include <QString>
#include <QStringList>

class ProcessRunner {
public:
  virtual ~ProcessRunner() = default;
  // Starts program detached; false with a description when it could not
  // be started.
  virtual bool startDetached(const QString& program, const QStringList& arguments,
                             QString* error) = 0;

  static ProcessRunner& current();
  // Not owned; null restores the product's runner. Answers the previous
  // installed runner.
  static ProcessRunner* install(ProcessRunner* runner);
};
