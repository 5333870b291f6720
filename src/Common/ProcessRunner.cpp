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
  return previous;
}
