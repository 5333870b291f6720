// app.response: the question dialog in the real script engine, answered
// through the modal runner with the dialog's own fields and keys.
#include "AppObjectFixture.h"
#include "common/ScriptedModalRunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <string>

namespace {

using AppResponse = AppObjectFixture;

// Searches all descendants by object name and takes the first match that is not hidden, so the
// result does not depend on how many fields the dialog holds. Null means that each match is hidden
// or that none exists, and callers must check for it.
QLineEdit* answerField(QDialog& dialog)
{
  for (QLineEdit* field : dialog.findChildren<QLineEdit*>(QStringLiteral("editValue"))) {
    if (!field->isHidden())
      return field;
  }
  return nullptr;
}

// Types text into the answer field and presses key on the dialog's focused widget.
std::function<void(QDialog&)> typeAndPress(QString text, int key)
{
  // Captures by value, because the step runs later, inside the modal runner, when the arguments of
  // typeAndPress are gone.
  return [text, key](QDialog& dialog) {
    QLineEdit* field = answerField(dialog);
    ASSERT_NE(field, nullptr);
    // The dialog starts with the focus in the answer field.
    ASSERT_EQ(dialog.focusWidget(), field);
    // setText replaces the whole content, so the 'preset' default from the script never mixes with
    // the typed text.
    field->setText(text);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(dialog.focusWidget(), &press);
  };
}

TEST_F(AppResponse, AnswersTheTypedTextWithoutLeadingSpaces)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  const struct {
    const char* typed;
    int key;
    const char* expected;
  } cases[] = {
      {"  ab", Qt::Key_Return, "string:ab"},
      {"   ", Qt::Key_Return, "undefined:undefined"},
      {"", Qt::Key_Enter, "string:"},
      {"typed", Qt::Key_Escape, "undefined:undefined"},
  };
  // Three spaces answer undefined, yet an empty field answers an empty string, so the two must
  // stay separate cases. Escape drops whatever was typed.
  for (const auto& c : cases) {
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back(
        {QStringLiteral("YResponseDlg"), typeAndPress(QString::fromUtf8(c.typed), c.key), -1});
    // Joining type and value tells a missing answer, "undefined:undefined", from an empty string,
    // "string:".
    EXPECT_EQ(run(doc, "var r = app.response('Name?', 'T', 'preset'); typeof r + ':' + r"),
              c.expected)
        << c.typed;
  }
}

TEST_F(AppResponse, ShowsTheQuestionAndHidesPasswords)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  tessarin::test::ScriptedModalRunner runner;
  QString title;
  QString shown;
  // Starts as Normal so that the password check below can pass only if the step really read the
  // field.
  QLineEdit::EchoMode echo = QLineEdit::Normal;
  runner.steps.push_back({QStringLiteral("YResponseDlg"),
                          [&](QDialog& dialog) {
                            title = dialog.windowTitle();
                            QLineEdit* field = answerField(dialog);
                            ASSERT_NE(field, nullptr);
                            shown = field->text();
                            echo = field->echoMode();
                            dialog.reject();
                          },
                          0});
  EXPECT_EQ(
      run(doc, "typeof app.response({cQuestion: 'Secret?', cDefault: 'pw', bPassword: true})"),
      "undefined");
  EXPECT_EQ(title, QStringLiteral("Warning: a script asks for this answer - "));
  EXPECT_EQ(shown, QStringLiteral("pw"));
  EXPECT_EQ(echo, QLineEdit::Password);
  EXPECT_EQ(run(doc, "try { app.response() } catch (e) { e.message }"),
            "Wrong number of arguments.");
  // A null fourth argument is reported by its type, while the empty call above is reported by its
  // count.
  EXPECT_EQ(run(doc, "try { app.response('q', 't', 'd', null) } catch (e) { e.message }"),
            "An argument has the wrong type.");
}

} // namespace
