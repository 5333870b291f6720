// Shared helpers of the viewer suite: a scripted alert sink, a way to
// start from an empty preference store, and test plug-ins installed into a
// plug-ins folder.
#pragma once

#include "Common/ProcessRunner.h"
#include "DVAPI/DVAlertSink.h"

#include <QString>

#include <deque>
#include <vector>

class YSPrefStore;

namespace viewer_test {

// Records every alert and answers from a script (0 when it runs out);
// installed for its lifetime, also behind the platform-string shortcuts.
class ScriptedAlerts final : public DVAlertSink {
public:
  ScriptedAlerts();
  ~ScriptedAlerts() override;
  int16_t runAlert(DVAlertRequest& request) override;

  std::deque<int16_t> answers;
  // The check box state to hand back, when set.
  std::deque<bool> checkBoxAnswers;
  std::vector<DVAlertRequest> shown;

private:
  DVAlertSink* previous_;
};

// Records the programs started instead of starting them; installed for
// its lifetime.
class RecordingRunner final : public ProcessRunner {
public:
  RecordingRunner() : previous_(ProcessRunner::install(this)) {}
  ~RecordingRunner() override { ProcessRunner::install(previous_); }
  bool startDetached(const QString& program, const QStringList& arguments, QString* error) override
  {
    this->program = program;
    this->arguments = arguments;
    ++runs;
    if (!succeed && error)
      *error = QStringLiteral("No such program");
    return succeed;
  }
  ProcessResult run(const QString& program, const QStringList& arguments, int) override
  {
    this->program = program;
    this->arguments = arguments;
    ++runs;
    ProcessResult result;
    result.started = succeed;
    result.exitCode = succeed ? 0 : -1;
    return result;
  }
  QString program;
  QStringList arguments;
  int runs = 0;
  bool succeed = true;

private:
  ProcessRunner* previous_;
};

// Empties the store in memory and on disk.
void ClearStore(YSPrefStore& store);

// Copies the built test plug-in `name` to <root>/<at>/<bundle>/<library>
// (by default <name>.ynokplugin/<name>.so) with mode 0755; answers the
// library's path.
QString InstallTestPlugin(const QString& root, const char* name, const QString& at = QString(),
                          QString bundle = QString(), QString library = QString());
// An exported symbol of the installed copy the plug-in host mapped; null
// when it was never mapped.
void* MappedPluginSymbol(const QString& library, const char* symbol);

} // namespace viewer_test
