// A modal runner that answers dialogs from a script. Each step names the
// dialog it expects (class or object name) and may act on it while it is
// shown application-modal; the answer is the dialog's own result when the
// action ended it, else the step's result.
#pragma once

#include "DVAPI/ModalRunner.h"

#include <QString>

#include <deque>
#include <functional>

namespace tessarin::test {

class ScriptedModalRunner final : public ModalRunner {
public:
  struct Step {
    QString name;
    std::function<void(QDialog&)> action;
    // The answer when the action did not end the dialog.
    int result = 0;
  };

  ScriptedModalRunner();
  // Fails the test when scripted steps never ran.
  ~ScriptedModalRunner() override;
  int run(QDialog& dialog) override;

  std::deque<Step> steps;
  int ran = 0;

private:
  ModalRunner* previous_;
};

} // namespace tessarin::test
