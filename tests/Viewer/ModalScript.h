// A modal runner that answers dialogs from a script. Each step names the
// dialog it expects (class or object name), may act on it while it is
// shown modally, and gives the result code.
#pragma once

#include "DVAPI/ModalRunner.h"

#include <QString>

#include <deque>
#include <functional>

namespace viewer_test {

class ScriptedModalRunner final : public ModalRunner {
public:
  struct Step {
    QString name;
    std::function<void(QDialog&)> action;
    int result = 0;
  };

  ScriptedModalRunner();
  ~ScriptedModalRunner() override;
  int run(QDialog& dialog) override;

  std::deque<Step> steps;
  int ran = 0;

private:
  ModalRunner* previous_;
};

} // namespace viewer_test
