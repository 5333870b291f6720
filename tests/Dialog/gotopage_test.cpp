// The go-to-page dialog: the field and count shown, accepted and refused
// numbers, Return, Cancel and the close box.
#include "DialogTestSupport.h"

#include "Common/LocalizedString.h"
#include "Dialog/YSGotopageDlg.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

using namespace dialog_test;

namespace {

// Drives the go-to-page dialog with typed text, keys and clicks, queued as DialogRunner steps
// before runModal blocks, and then checks its result. The user counts pages from 1 while
// getPageNum counts from 0, so typing 4 gives 3. A refused number adds a note and leaves the panel
// open, which is why those cases end with Cancel. The expected note is built from the text as
// typed, not from a parsed number.
QString notExist(const QString& typed)
{
  QString text = LocalizedString::Lookup(QStringLiteral("error_pagenum_not_exist_string"));
  return text.replace(QStringLiteral("%@"), typed);
}

} // namespace

TEST(GotoPage, StartsWithTheCurrentPageSelectedAndAcceptsAPage)
{
  YSGotopageDlg dlg;
  DialogRunner runner;
  QString shown, count;
  bool selected = false;
  runner.steps.push_back({"YSGotopageDlg", [&](QDialog& d) {
                            shown = dlg.numField()->text();
                            selected = dlg.numField()->selectedText() == shown;
                            count = dlg.numLabel()->text();
                            saveScreenshot(&d, QStringLiteral("gotopage"));
                            // Typing replaces the selection; letters are refused.
                            typeText(dlg.numField(), QStringLiteral("4x"));
                            pressKey(&d, Qt::Key_Return);
                          }});
  EXPECT_EQ(dlg.runModal(5, 3), 1);
  EXPECT_EQ(shown, QStringLiteral("3"));
  EXPECT_TRUE(selected);
  EXPECT_EQ(count, QStringLiteral("/ 5"));
  EXPECT_EQ(dlg.getPageNum(), 3);
}

TEST(GotoPage, RefusedNumbersNoteTheProblemAndKeepThePanelOpen)
{
  // The long row of nines does not fit in 64 bits. It has to be refused like any page past the
  // end, with its digits unchanged in the note.
  struct Case {
    int32_t count;
    QString typed;
    QString note;
  } cases[] = {
      {5, QString(), LocalizedString::Lookup(QStringLiteral("error_pagenum_empty"))},
      {5, QStringLiteral("0"), notExist(QStringLiteral("0"))},
      {5, QStringLiteral("6"), notExist(QStringLiteral("6"))},
      {1, QStringLiteral("2"), notExist(QStringLiteral("2"))},
      {5, QStringLiteral("99999999999999999999"), notExist(QStringLiteral("99999999999999999999"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Made anew for each case, so that the comparison sees the notes of one refusal only.
    NoteRecorder notes;
    YSGotopageDlg dlg;
    DialogRunner runner;
    bool stayed = false;
    bool focused = false;
    runner.steps.push_back({"YSGotopageDlg", [&](QDialog& d) {
                              dlg.numField()->setText(c.typed);
                              clickWidget(d.findChild<QWidget*>(QStringLiteral("okButton")));
                              // Read before Cancel is pressed, as the panel is gone after that.
                              stayed = d.isVisible();
                              // focusWidget names the child that holds the focus within the
                              // window, even when the window itself is not active.
                              focused = d.focusWidget() == dlg.numField();
                              clickWidget(d.findChild<QWidget*>(QStringLiteral("cancelButton")));
                            }});
    EXPECT_EQ(dlg.runModal(c.count, 1), 0);
    EXPECT_EQ(notes.notes, QStringList{c.note});
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focused);
  }
}

TEST(GotoPage, OnePageDocumentAcceptsOneAndTheCloseBoxAnswers)
{
  YSGotopageDlg dlg;
  DialogRunner runner;
  runner.steps.push_back({"YSGotopageDlg", [&](QDialog& d) { pressKey(&d, Qt::Key_Return); }});
  EXPECT_EQ(dlg.runModal(1, 1), 1);
  // The only page, number 1 to the user, is index 0.
  EXPECT_EQ(dlg.getPageNum(), 0);

  runner.steps.push_back({"YSGotopageDlg", [](QDialog& d) { d.close(); }});
  EXPECT_EQ(dlg.runModal(1, 1), YSGotopageDlg::kClosedResult);
}
