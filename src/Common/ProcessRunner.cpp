/*
 * Supplies the standard runner on top of QProcess and the switch that lets another one take its
 * place. Callers go through current(), which prefers the installed runner. The pointer is shared
 * without a lock, and an installed runner must stay alive until it is replaced.
 */
#include "Common/ProcessRunner.h"

#include <QProcess>

namespace {

class DetachedProcessRunner final : public ProcessRunner {
public:
  bool startDetached(const QString& program, const QStringList& arguments, QString* error) override
  {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached())
      return true;
    if (error)
      *error = process.errorString();
    return false;
  }

  ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMs) override
  {
    ProcessResult result;
    QProcess process;
    // Nothing is read from the terminal; diagnostics stay out of the output.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The time limit applies to the start and to the run separately, so with 5000 ms the two waits
    // can take about 10 seconds together.
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs)) {
      result.error = process.errorString();
      return result;
    }
    result.started = true;
    if (!process.waitForFinished(timeoutMs)) {
      // False also for a program that ended before the wait.
      result.timedOut = process.state() != QProcess::NotRunning;
      if (result.timedOut) {
        // Read before kill, which would put the crash text in place of the timeout's.
        result.error = process.errorString();
        process.kill();
        // Waits without limit for the killed program to end, so that the output it left can be
        // read.
        process.waitForFinished(-1);
      }
    }
    result.output = process.readAllStandardOutput();
    // A killed program also reports CrashExit on Unix, so the timeout is ruled out first; exitCode
    // then stays -1 in both cases.
    result.crashed = !result.timedOut && process.exitStatus() == QProcess::CrashExit;
    if (!result.timedOut && !result.crashed)
      result.exitCode = process.exitCode();
    else if (result.crashed)
      result.error = process.errorString();
    return result;
  }
};

ProcessRunner* gInstalled = nullptr;

} // namespace

ProcessRunner& ProcessRunner::current()
{
  static DetachedProcessRunner product;
  return gInstalled ? *gInstalled : product;
}

ProcessRunner* ProcessRunner::install(ProcessRunner* runner)
{
  ProcessRunner* previous = gInstalled;
  gInstalled = runner;
  // Handing this value back to install restores the earlier state.
  return previous;
}
