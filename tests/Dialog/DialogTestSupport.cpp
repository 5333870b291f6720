/*
 * Drives dialogs the way a user would and records what they tell the user. Keys, typed text and
 * clicks go to the widgets as Qt events, so a dialog's own handling decides the outcome. Scratch
 * files and screenshots go below the temporary folder of the test process. A NoteRecorder stands
 * in as the alert sink while it lives, collecting messages in order and answering without a
 * window.
 */
#include "DialogTestSupport.h"

#include "common/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace dialog_test {

std::string scratchFolder(const char* name)
{
  // Counts over the whole process, so two calls with the same name still get different folders.
  static int counter = 0;
  const std::string path =
      tessarin::test::processTempRoot() + "/scratch/" + name + "-" + std::to_string(counter++);
  QDir().mkpath(QString::fromStdString(path));
  return path;
}

void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers)
{
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

void typeText(QWidget* widget, const QString& text)
{
  // QTest knows only ASCII keys; other characters come as typed text.
  for (const QChar c : text) {
    // Key code 0 with the character as text: an input widget inserts the text and sees no shortcut
    // key.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

void clickWidget(QWidget* widget)
{
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void saveScreenshot(QWidget* window, const QString& name)
{
  const QPixmap shot = window->grab();
  const QString local =
      QString::fromStdString(tessarin::test::processTempRoot()) + QStringLiteral("/shots");
  QDir().mkpath(local);
  shot.save(local + QLatin1Char('/') + name + QStringLiteral(".png"));
  // For review by eye: DIALOG_TEST_SHOTS names a folder that keeps them.
  const QString shared = qEnvironmentVariable("DIALOG_TEST_SHOTS");
  if (!shared.isEmpty() && QDir().mkpath(shared))
    shot.save(shared + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Keeps the sink it displaces for the destructor to restore, so nested recorders must end in
// reverse order.
NoteRecorder::NoteRecorder() : previous_(InstallAlertSink(this)) {}

NoteRecorder::~NoteRecorder()
{
  InstallAlertSink(previous_);
}

void NoteRecorder::alertNote(const char* message)
{
  notes << QString::fromUtf8(message ? message : "");
}

bool NoteRecorder::alertConfirm(const char* message)
{
  notes << QString::fromUtf8(message ? message : "");
  return false;
}

int16_t NoteRecorder::alert(int32_t, const char* message, const char*, const char*, const char*,
                            int32_t)
{
  notes << QString::fromUtf8(message ? message : "");
  return 0;
}

} // namespace dialog_test
