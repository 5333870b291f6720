// Every modal dialog of the suite opens in the main window's appearance,
// whichever way the system palette points.
#include "DialogTestSupport.h"

#include "DVAPI/YSAppearance.h"
#include "Dialog/YResponseDlg.h"
#include "Dialog/YSGotopageDlg.h"
#include "Dialog/YSPasswordDlg.h"
#include "Dialog/YSPreferenceDlg.h"
#include "Dialog/YSSecurityDetailDlg.h"
#include "Dialog/YSSecurityDlg.h"

#include <folvane/types.h>

#include <QApplication>
#include <QDialog>
#include <QPalette>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace dialog_test;

namespace {

// Runs six modal dialogs under a dark and then a light main window and checks that each has taken
// that window's appearance by the time it is on screen. A table of closures makes and runs the
// dialogs. Before each run a DialogRunner step is queued; it reads the appearance from inside the
// running dialog and then rejects it, so that runModal returns and the results can be compared.
// The two security dialogs get the address of one shared record, which therefore outlives every
// run.
_t_StdSecurityDataV7 aes256Record()
{
  _t_StdSecurityDataV7 rec{};
  rec.size = sizeof rec;
  rec.keyLength = 32;
  rec.revision = 6;
  rec.cryptMethod = 7;
  // Every bit is set except the lowest two, which the PDF standard reserves as zero, so no
  // permission is withheld.
  rec.permissions = 0xFFFFFFFCu;
  return rec;
}

} // namespace

TEST(DialogAppearance, EachDialogTakesTheMainWindowsAppearanceBeforeItRuns)
{
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  _t_StdSecurityDataV7 rec = aes256Record();
  const Case cases[] = {
      {"YSPasswordDlg", [] { YSPasswordDlg().runModal(QStringLiteral("a.pdf"), 1); }},
      {"YSGotopageDlg", [] { YSGotopageDlg().runModal(3, 1); }},
      {"YSPreferenceDlg", [] { YSPreferenceDlg().runModal(); }},
      {"YSSecurityDlg", [&] { YSSecurityDlg(&rec, nullptr).runModal(); }},
      {"YSSecurityDetailDlg", [&] { YSSecurityDetailDlg(&rec).runModal(); }},
      {"YResponseDlg",
       [] {
         YResponseDlg dlg;
         dlg.setQuestion("Name?");
         dlg.runModal();
       }},
  };
  for (const YSAppearance main : {YSAppearance::Dark, YSAppearance::Light}) {
    QWidget mainWindow;
    mainWindow.show();
    YSSetWindowAppearance(&mainWindow, main);
    // The main window is the active one, whatever earlier tests left open.
    QApplication::setActiveWindow(&mainWindow);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      DialogRunner runner;
      // None matches neither appearance under test, so a step that never ran fails the comparison
      // below.
      YSAppearance shown = YSAppearance::None;
      // Stays true when the dialog has no txtQuestion child, so the palette rule binds only a
      // dialog that shows a question.
      bool questionOnWindow = true;
      runner.steps.push_back({c.name, [&](QDialog& d) {
                                shown = YSGetWindowAppearance(&d);
                                // The question reads as part of the window.
                                if (auto* q =
                                        d.findChild<QTextEdit*>(QStringLiteral("txtQuestion")))
                                  questionOnWindow = q->palette().color(QPalette::Base) ==
                                                     d.palette().color(QPalette::Window);
                                d.reject();
                              }});
      c.run();
      EXPECT_EQ(shown, main);
      EXPECT_TRUE(questionOnWindow);
    }
  }
}
