// The small action dialogs: the Named action dialog over real actions, the
// named destination chooser and the open-in question.
#include "ActionTestBase.h"
#include "BuildinAction/YDlgNamed.h"
#include "BuildinAction/YSChooseDestDlg.h"
#include "BuildinAction/YSOpenPreferenceWindowController.h"
#include "BuildinAction/YuActionTargets.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAppPrefs.h"
#include "DialogTestSupport.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include <folvane/folvane.h>

#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace action_test;
using dialog_test::DialogRunner;
using tessarin::test::makePdf;

namespace {

QString tr(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Builds the text the dialog's path label should show: the prefix, one space, then the path.
// Callers join the menu titles themselves, so "Doc->Next" stands for a leaf directly in the Doc
// menu.
QString pathLine(const QString& path)
{
  return tr("IDS_MENUSEL_PATH") + QLatin1Char(' ') + path;
}

// The leaf of a copied menu whose identifier is name, at any depth.
QAction* findLeaf(QMenu* menu, const QString& name)
{
  // The search goes depth first in menu order. An entry with a submenu is only searched, never
  // matched itself, so the first leaf with the name wins. Null means that no leaf has it.
  for (QAction* item : menu->actions()) {
    if (item->menu()) {
      if (QAction* below = findLeaf(item->menu(), name))
        return below;
    } else if (item->objectName() == name) {
      return item;
    }
  }
  return nullptr;
}

// Reads the action's N entry as an atom, so a test can compare it directly with DUAtomFromString
// and needs no string compare.
DUAtom nameOf(DDAction action)
{
  return DabNameValue(DabDictGet(DDActionGetDabObj(action), DUAtomFromString("N")));
}

class NamedDialog : public ShownDocumentTest {
protected:
  // Picks the item name from the copy of a button's menu.
  static void pick(YDlgNamed& dlg, KeyboardNavigationButton* button, const char* name)
  {
    // The leaf found below belongs to this copy, so it has to be triggered before the copy goes
    // out of scope at the end of pick.
    std::unique_ptr<QMenu> copy(dlg.copyMenu(dlg.menuOf(button)));
    QAction* leaf = findLeaf(copy.get(), QLatin1String(name));
    // A failed assertion leaves only pick, not the step that called it, so that step still runs on
    // and closes the dialog.
    ASSERT_NE(leaf, nullptr) << name;
    leaf->trigger();
  }
};

} // namespace

TEST_F(NamedDialog, DifferentNamesStartAsVariedAndAnyPickIsWrittenIntoAll)
{
  YSDoc* doc = openShown(makePdf(folder() + "/named.pdf", 1));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  DDAction actions[] = {newNamedAction(pd, "NextPage"), newNamedAction(pd, "ZoomIn")};
  YDlgNamed dlg(doc->dvDoc(), actions, 2);
  // With NextPage and ZoomIn the selection text says that the names vary, while the path line
  // still shows the first action's name. OK stays off, because nothing has been picked yet.
  EXPECT_EQ(dlg.selectedFirst(), tr("IDS_ACTION_VARIES").toStdString());
  EXPECT_EQ(dlg.menuSelectPath()->text(),
            pathLine(tr("IDS_MENUSEL_DOC") + "->" + tr("IDS_NAMED_NextPage")));
  EXPECT_FALSE(dlg.btnOK()->isEnabled());

  DialogRunner runner;
  // Steps are queued before runModal, because that call returns only once the dialog has closed.
  // The step picks the name, checks the label and ends the run by clicking OK.
  runner.steps.push_back({"YDlgNamed", [&](QDialog&) {
                            pick(dlg, dlg.btnView(), "ZoomIn");
                            EXPECT_TRUE(dlg.btnOK()->isEnabled());
                            EXPECT_EQ(dlg.menuSelectPath()->text(),
                                      pathLine(tr("IDS_MENUSEL_VIEW") + "->" +
                                               tr("IDS_NAMED_MENU_ZOOM") + "->" +
                                               tr("IDS_NAMED_ZoomIn")));
                            dlg.btnOK()->click();
                          }});
  EXPECT_EQ(dlg.runModal(), 1);
  // The one pick must reach both actions of the array: the first changes from NextPage to ZoomIn
  // and the second keeps ZoomIn. The name is expected as an indirect object in each.
  for (DDAction action : actions) {
    EXPECT_EQ(nameOf(action), DUAtomFromString("ZoomIn"));
    EXPECT_TRUE(DabObjIsIndirect(DabDictGet(DDActionGetDabObj(action), DUAtomFromString("N"))));
  }
}

TEST_F(NamedDialog, TheSameNameKeepsOKOffUntilAnotherPickAndUnknownNamesShowNone)
{
  YSDoc* doc = openShown(makePdf(folder() + "/same.pdf", 1));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  DDAction same[] = {newNamedAction(pd, "LastPage"), newNamedAction(pd, "LastPage")};
  YDlgNamed dlg(doc->dvDoc(), same, 2);
  EXPECT_EQ(dlg.menuSelectPath()->text(),
            pathLine(tr("IDS_MENUSEL_DOC") + "->" + tr("IDS_NAMED_LastPage")));
  DialogRunner runner;
  runner.steps.push_back({"YDlgNamed", [&](QDialog& d) {
                            // Both actions already hold LastPage, so picking it again changes
                            // nothing and OK stays off. Picking Print differs from the stored name
                            // and turns OK on.
                            pick(dlg, dlg.btnDoc(), "LastPage");
                            EXPECT_FALSE(dlg.btnOK()->isEnabled());
                            pick(dlg, dlg.btnFile(), "Print");
                            EXPECT_TRUE(dlg.btnOK()->isEnabled());
                            d.close();
                          }});
  EXPECT_EQ(dlg.runModal(), 0) << "the close button";
  // Print was picked before the dialog was closed, yet the action still says LastPage: a pick
  // reaches the actions only through OK.
  EXPECT_EQ(nameOf(same[0]), DUAtomFromString("LastPage"));

  // One action has a name that no menu offers, the other is made with a null name. Both show the
  // "none" path with OK off, and any real pick, here Copy, turns OK on without a modal run.
  for (DDAction action : {newNamedAction(pd, "NoSuchCommand"), newNamedAction(pd, nullptr)}) {
    YDlgNamed other(doc->dvDoc(), &action, 1);
    EXPECT_EQ(other.menuSelectPath()->text(), pathLine(tr("IDS_ACTION_MENU_NONE")));
    EXPECT_FALSE(other.btnOK()->isEnabled());
    std::unique_ptr<QMenu> copy(other.copyMenu(other.menuOf(other.btnBasic())));
    findLeaf(copy.get(), QStringLiteral("Copy"))->trigger();
    EXPECT_TRUE(other.btnOK()->isEnabled());
  }
}

TEST(ChooseDest, PreselectsTheFirstMatchOrRowZero)
{
  const QStringList names{QStringLiteral("Intro"), QStringLiteral("Tables"),
                          QStringLiteral("Tables"), QStringLiteral("End")};
  // Row is the expected selection and also the index of the expected name. "Tables" stands at rows
  // 1 and 2 and gives 1. "tables" gives 0, since the match respects case, just as a missing or
  // empty name does.
  const struct {
    QString wanted;
    int row;
  } cases[] = {{QStringLiteral("Tables"), 1},
               {QStringLiteral("End"), 3},
               {QStringLiteral("Absent"), 0},
               {QString(), 0},
               {QStringLiteral("tables"), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted.toStdString());
    YSChooseDestDlg dlg;
    DialogRunner runner;
    int selected = -1;
    runner.steps.push_back({"YSChooseDestDlg", [&](QDialog&) {
                              const auto rows = dlg.tableView()->selectionModel()->selectedRows();
                              // Anything but exactly one selected row is recorded as -1, which
                              // matches no case. The selection is read before OK is clicked, while
                              // the dialog is still open.
                              selected = rows.size() == 1 ? rows[0].row() : -1;
                              dlg.okButtonClicked();
                            }});
    EXPECT_EQ(dlg.runModal(names, c.wanted), 1);
    EXPECT_EQ(selected, c.row);
    EXPECT_EQ(dlg.getSelectedName(), names[c.row]);
  }
}

TEST(ChooseDest, TheColumnIsFittedOnATimerThatRunsOnlyDuringTheRun)
{
  YSChooseDestDlg dlg;
  DialogRunner runner;
  // A name of 120 wide letters needs far more room than the short "a" beside it, so the width
  // check below shows that the column was fitted to the longest row.
  const QString longName(120, QLatin1Char('W'));
  bool ticked = false;
  int interval = 0;
  runner.steps.push_back({"YSChooseDestDlg", [&](QDialog&) {
                            // The timer has to be read inside the step, because it is null again
                            // after the run. An interval of 0 records that there was no timer at
                            // all.
                            interval = dlg.timer() ? dlg.timer()->interval() : 0;
                            // Waiting this way keeps the event loop running, so the dialog's timer
                            // can fire and clear needsUpdate. After two seconds the wait gives up
                            // and ticked stays false.
                            ticked = QTest::qWaitFor([&] { return !dlg.needsUpdate(); }, 2000);
                            dlg.cancelButtonClicked();
                          }});
  EXPECT_EQ(dlg.runModal({QStringLiteral("a"), longName}, QString()), 0);
  EXPECT_EQ(interval, YSChooseDestDlg::kTickMs);
  EXPECT_TRUE(ticked);
  EXPECT_GE(dlg.tableView()->columnWidth(0),
            dlg.tableView()->fontMetrics().horizontalAdvance(longName));
  EXPECT_EQ(dlg.timer(), nullptr);

  // An empty list selects nothing; OK still answers 1. The close button -1001.
  runner.steps.push_back({"YSChooseDestDlg", [&](QDialog&) { dlg.okButtonClicked(); }});
  EXPECT_EQ(dlg.runModal({}, QStringLiteral("x")), 1);
  EXPECT_EQ(dlg.getSelectedName(), QString());
  runner.steps.push_back({"YSChooseDestDlg", [](QDialog& d) { d.close(); }});
  EXPECT_EQ(dlg.runModal({QStringLiteral("a")}, QString()), YSChooseDestDlg::kClosedResult);
}

TEST(OpenPreference, PreselectsTheStoredModeAndOnlyOKStoresIt)
{
  // Stored is the preference before the run, shown the button that must be checked, pick the
  // button to click, and mode the result. For the first row, 1 checks the new window button, the
  // click moves to the existing window, and OK stores 2.
  const struct {
    int32_t stored;
    const char* shown;
    const char* pick;
    int32_t mode;
  } cases[] = {{1, "radioNewWindow", "radioExistingWindow", 2},
               {2, "radioExistingWindow", "radioNewWindow", 1},
               {7, "radioUserPreference", nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    DVAppSetPrefInt(nullptr, "Link.OpenPreference", c.stored);
    YSOpenPreferenceWindowController dlg;
    DialogRunner runner;
    QString shown;
    runner.steps.push_back(
        {"YSOpenPreferenceWindowController", [&](QDialog& d) {
           // The names of all checked buttons are joined, so a second checked button would make
           // the text differ from the single expected name.
           for (auto* radio : d.findChildren<KeyboardNavigationButton*>())
             if (radio->isChecked())
               shown += radio->objectName();
           if (c.pick)
             d.findChild<KeyboardNavigationButton*>(QLatin1String(c.pick))->click();
           dlg.okClicked();
         }});
    EXPECT_EQ(dlg.runModal(), 1);
    EXPECT_EQ(shown, QLatin1String(c.shown));
    EXPECT_EQ(dlg.getOpenMode(), c.mode);
    // The default of -1 is none of the modes, so a missing preference cannot pass for the stored
    // 0.
    EXPECT_EQ(DVAppGetPrefInt(nullptr, "Link.OpenPreference", -1), c.mode);
  }

  // Cancel and the close button answer 0 and store nothing.
  DVAppSetPrefInt(nullptr, "Link.OpenPreference", 2);
  YSOpenPreferenceWindowController dlg;
  DialogRunner runner;
  // Two steps are queued for two runs of the same dialog: the first ends with the close button,
  // the second with Cancel. Both click the new window button first, so there is a changed choice
  // that must not be stored over the 2.
  runner.steps.push_back({"YSOpenPreferenceWindowController", [&](QDialog& d) {
                            dlg.radioNewWindow()->click();
                            d.close();
                          }});
  runner.steps.push_back({"YSOpenPreferenceWindowController", [&](QDialog&) {
                            dlg.radioNewWindow()->click();
                            dlg.cancelClicked();
                          }});
  EXPECT_EQ(dlg.runModal(), 0);
  EXPECT_EQ(dlg.runModal(), 0);
  EXPECT_EQ(DVAppGetPrefInt(nullptr, "Link.OpenPreference", -1), 2);
  // Clears the preference again, so that tests which run later in the same process do not start
  // from the stored 2.
  DVAppRemovePref("Link");
}
