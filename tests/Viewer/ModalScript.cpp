/*
 * Answers modal dialogs from a queue of steps instead of exec(). The constructor installs the
 * runner, run() takes the front step for the dialog it is given, and the destructor reinstates the
 * former runner and fails the test if steps are left.
 */
#include "ModalScript.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace viewer_test {

ScriptedModalRunner::ScriptedModalRunner() : previous_(ModalRunner::install(this)) {}

ScriptedModalRunner::~ScriptedModalRunner()
{
  ModalRunner::install(previous_);
  EXPECT_TRUE(steps.empty()) << steps.size() << " scripted dialogs never ran";
}

int ScriptedModalRunner::run(QDialog& dialog)
{
  const QString className = QString::fromLatin1(dialog.metaObject()->className());
  if (steps.empty()) {
    ADD_FAILURE() << "unexpected dialog " << qPrintable(className) << " '"
                  << qPrintable(dialog.objectName()) << "'";
    return 0;
  }
  Step step = std::move(steps.front());
  // Removed before the name check, so a mismatch also uses up its step.
  steps.pop_front();
  if (step.name != className && step.name != dialog.objectName()) {
    ADD_FAILURE() << "expected dialog " << qPrintable(step.name) << ", got "
                  << qPrintable(className);
    return 0;
  }
  ++ran;
  // Shown application-modal, as exec() would, so that the modal state is
  // what the code under test sees.
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  // Runs while the dialog is visible; the step's result is returned whatever the action did.
  if (step.action)
    step.action(dialog);
  dialog.hide();
  return step.result;
}

} // namespace viewer_test
