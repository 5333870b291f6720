// The alert window: captions, Return and Escape, the suppression box, and
// the viewer alerts that reach it through the alert sink.
#include "DialogTestSupport.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAlertSink.h"
#include "Dialog/YSAlertDlg.h"
#include "Dialog/YSDialogInstall.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include <folvane/du.h>

#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

using namespace dialog_test;

namespace {

// Collects the captions of button1 to button3 in that order. A button that does not exist is
// passed over, so the length of the list also tells how many there are.
QStringList buttonTexts(QDialog& dialog)
{
  QStringList texts;
  for (int i = 1; i <= 3; ++i) {
    if (auto* button = dialog.findChild<QAbstractButton*>(QStringLiteral("button%1").arg(i)))
      texts << button->text();
  }
  return texts;
}

} // namespace

TEST(AlertDialog, CaptionsKeysAndAnswers)
{
  const QString ok = LocalizedString::Lookup(QStringLiteral("generic_ok"));
  // The answer is the number of the button, counted from 1, and 0 when the window was closed
  // without one. Escape and closing differ: with the single button "A", Escape answers 1 and
  // closing answers 0.
  struct Case {
    const char* what;
    QString c1, c2, c3;
    int key; // 0: close the window instead
    QStringList shown;
    uint32_t answer;
  } cases[] = {
      {"no captions: one OK with Return", {}, {}, {}, Qt::Key_Return, {ok}, 1},
      {"captions 1 and 3 only: the first alone", "A", {}, "C", Qt::Key_Return, {"A"}, 1},
      {"two buttons: Return is the first", "A", "B", {}, Qt::Key_Return, {"A", "B"}, 1},
      {"two buttons: Escape is the last", "A", "B", {}, Qt::Key_Escape, {"A", "B"}, 2},
      {"three buttons: Escape is the third", "A", "B", "C", Qt::Key_Escape, {"A", "B", "C"}, 3},
      {"one button only informs: Escape closes it", "A", {}, {}, Qt::Key_Escape, {"A"}, 1},
      {"closing the window answers 0", "A", {}, {}, 0, {"A"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRunner runner;
    QStringList shown;
    runner.steps.push_back({"YSAlertDlg", [&](QDialog& d) {
                              // The captions are read first, since the key or the close that
                              // follows ends the dialog.
                              shown = buttonTexts(d);
                              if (c.key) {
                                pressKey(&d, c.key);
                              } else {
                                d.close();
                              }
                            }});
    YSAlertDlg dlg;
    dlg.btnCaption1 = c.c1;
    dlg.btnCaption2 = c.c2;
    dlg.btnCaption3 = c.c3;
    EXPECT_EQ(dlg.runModal(), c.answer);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST(AlertDialog, ClickedButtonAnswersItsNumber)
{
  DialogRunner runner;
  // The click lands on the middle of three buttons, which neither Return nor Escape would choose,
  // so the answer 2 can only come from the button itself.
  runner.steps.push_back({"YSAlertDlg", [](QDialog& d) {
                            clickWidget(d.findChild<QWidget*>(QStringLiteral("button2")));
                          }});
  YSAlertDlg dlg;
  dlg.btnCaption1 = "Save";
  dlg.btnCaption2 = "Discard";
  dlg.btnCaption3 = "Cancel";
  EXPECT_EQ(dlg.runModal(), 2u);
}

TEST(AlertDialog, CheckBoxStateComesBackAfterAnyButton)
{
  for (bool initial : {false, true}) {
    DialogRunner runner;
    bool shownTicked = false;
    runner.steps.push_back({"YSAlertDlg", [&](QDialog& d) {
                              auto* box =
                                  d.findChild<QAbstractButton*>(QStringLiteral("suppression"));
                              ASSERT_NE(box, nullptr);
                              EXPECT_EQ(box->text(), QStringLiteral("Never again"));
                              shownTicked = box->isChecked();
                              // Clicks only an unticked box, so both rounds end ticked: one by the
                              // click, one because the initial state was shown. Escape then picks
                              // the second of two buttons, and the state must be written back with
                              // that answer too.
                              if (!box->isChecked())
                                clickWidget(box);
                              pressKey(&d, Qt::Key_Escape);
                            }});
    YSAlertDlg dlg;
    dlg.btnCaption1 = "Yes";
    dlg.btnCaption2 = "No";
    dlg.showCheck = true;
    dlg.isChecked = initial;
    dlg.checkTitle = "Never again";
    EXPECT_EQ(dlg.runModal(), 2u);
    EXPECT_EQ(shownTicked, initial);
    EXPECT_TRUE(dlg.isChecked);
  }
}

TEST(AlertDialog, TitleIconAndScreenshot)
{
  DialogRunner runner;
  QString title;
  bool hasIcon = false;
  // The two steps serve the two dialogs below in order. Both write to title and hasIcon, so these
  // have to be checked after each runModal() and before the next.
  runner.steps.push_back({"YSAlertDlg", [&](QDialog& d) {
                            title = d.windowTitle();
                            hasIcon =
                                !d.findChild<QLabel*>(QStringLiteral("icon"))->pixmap().isNull();
                            saveScreenshot(&d, QStringLiteral("alert"));
                            pressKey(&d, Qt::Key_Return);
                          }});
  runner.steps.push_back({"YSAlertDlg", [&](QDialog& d) {
                            title = d.windowTitle();
                            hasIcon =
                                !d.findChild<QLabel*>(QStringLiteral("icon"))->pixmap().isNull();
                            pressKey(&d, Qt::Key_Return);
                          }});
  YSAlertDlg warning;
  warning.icon = 2;
  warning.message = "The document has unsaved changes. Save them before closing?";
  warning.btnCaption1 = "Save";
  warning.btnCaption2 = "Don't Save";
  warning.btnCaption3 = "Cancel";
  warning.showCheck = true;
  warning.checkTitle = LocalizedString::Lookup(QStringLiteral("alert_message_checkbox"));
  EXPECT_EQ(warning.runModal(), 1u);
  // No title was set on this dialog, so the window falls back to the product name.
  EXPECT_EQ(title, LocalizedString::Lookup(QStringLiteral("product_name")));
  EXPECT_TRUE(hasIcon);

  // Icon 5 is the default icon: the application's, and it has none here.
  YSAlertDlg plain;
  plain.icon = 5;
  plain.title = "Own title";
  EXPECT_EQ(plain.runModal(), 1u);
  EXPECT_EQ(title, QStringLiteral("Own title"));
  EXPECT_FALSE(hasIcon);
}

TEST(AlertDialog, ViewerAlertsReachTheWindow)
{
  // Has to run before the first alert, because the viewer's alerts find this window only through
  // the sink it installs.
  InitDialogs();
  DialogRunner runner;
  runner.steps.push_back({"YSAlertDlg", [&](QDialog& d) {
                            EXPECT_EQ(buttonTexts(d), (QStringList{"One", "Two", "Three"}));
                            pressKey(&d, Qt::Key_Escape);
                          }});
  runner.steps.push_back({"YSAlertDlg", [&](QDialog& d) {
                            clickWidget(d.findChild<QWidget*>(QStringLiteral("suppression")));
                            pressKey(&d, Qt::Key_Return);
                          }});
  // Escape answers 3 here, the last of the three buttons, so the window's number comes back
  // through the viewer call unchanged.
  EXPECT_EQ(DVAlert(4, "Which one?", "One", "Two", "Three", 0), 3);

  // Zeroing the structure leaves the box unticked at the start. The second step clicks it, so a
  // checkBoxState of 1 afterwards must have been written back by the call.
  _t_DVAlertParams params{};
  params.size = sizeof params;
  // The text belongs to the test. It has to last until the alert has returned and is destroyed
  // only after that.
  DUText message = ASTextFromString(QStringLiteral("Remember?"));
  params.message = message;
  params.iconType = 3;
  params.buttonSet = 3;
  params.checkBoxShown = 1;
  EXPECT_EQ(DVAlertWithParams(&params), 1);
  EXPECT_EQ(params.checkBoxState, 1);
  DUTextDestroy(message);
  // Takes the sink out again, so alerts in later tests do not open a window that no step answers.
  DVInstallAlertSink(nullptr);
}
