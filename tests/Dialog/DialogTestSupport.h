// Shared helpers of the dialog tests: a modal runner that answers with the
// dialog's own result when the scripted action ended it, key and click
// helpers, screenshots and a recorder of alert-shortcut notes.
#pragma once

#include "Common/AlertSink.h"
#include "common/ScriptedModalRunner.h"

#include <QString>
#include <QStringList>

#include <string>

class QWidget;

namespace dialog_test {

using DialogRunner = tessarin::test::ScriptedModalRunner;

// A fresh, empty folder for one test's files.
std::string scratchFolder(const char* name);
// A key press and release sent to the window's focus widget (or the window).
void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void typeText(QWidget* widget, const QString& text);
void clickWidget(QWidget* widget);
// Saves a grab of the window as <name>.png in the test's temporary folder
// (and in $DIALOG_TEST_SHOTS when set, for review); never compared.
void saveScreenshot(QWidget* window, const QString& name);

// Records the notes and alerts of the alert shortcuts.
class NoteRecorder final : public AlertSink {
public:
  NoteRecorder();
  ~NoteRecorder() override;
  void alertNote(const char* message) override;
  bool alertConfirm(const char* message) override;
  int16_t alert(int32_t iconType, const char* message, const char* button1, const char* button2,
                const char* button3, int32_t beep) override;

  QStringList notes;

private:
  AlertSink* previous_;
};

} // namespace dialog_test
