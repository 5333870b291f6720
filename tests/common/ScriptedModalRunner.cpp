#include "common/ScriptedModalRunner.h"

#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>

#include <optional>

namespace tessarin::test {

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
  steps.pop_front();
  if (step.name != className && step.name != dialog.objectName()) {
    ADD_FAILURE() << "expected dialog " << qPrintable(step.name) << ", got "
                  << qPrintable(className) << " '" << qPrintable(dialog.objectName()) << "'";
    return 0;
  }
  ++ran;
  std::optional<int> finished;
  const auto connection =
      QObject::connect(&dialog, &QDialog::finished, [&](int code) { finished = code; });
  // Shown application-modal, as exec() would, so that the modal state is
  // what the code under test sees.
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  dialog.activateWindow();
  // The step may end the dialog's owner, which deletes the dialog with it,
  // as a real modal loop allows.
  const QPointer<QDialog> alive(&dialog);
  if (step.action)
    step.action(dialog);
  QObject::disconnect(connection);
  if (alive && alive->isVisible())
    alive->hide();
  return finished ? *finished : step.result;
}

} // namespace tessarin::test
