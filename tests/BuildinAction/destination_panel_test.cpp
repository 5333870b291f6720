// The "Destinations" panel on a real document in a frame window: listing,
// creating, renaming, re-pointing, deleting and sorting, two panels of one
// document in step, and the names kept across a save.
#include "ActionTestBase.h"
#include "BuildinPanel/Destination/DestinationPanel.h"
#include "BuildinPanel/Destination/YSDestListModel.h"
#include "BuildinPanel/Destination/YSDestStore.h"
#include "BuildinPanel/Destination/YSDestinationPanel.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DestFixtures.h"
#include "Document/YSDoc.h"
#include "Notification/YSDocChanges.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace action_test;
using tessarin::test::makePdf;
using tessarin::test::openDoc;

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// The helpers read and drive the panel through its model and its table view, so the tests compare
// what a user would see. Pages appear one-based there: page 3 in the document is shown as 4.
class DestinationPanel : public ShownDocumentTest {
protected:
  // The rows as "name:page" with the page as shown.
  static QStringList rows(const YSDestinationPanel& panel)
  {
    QStringList shown;
    const YSDestListModel* model = panel.model();
    for (int row = 0; row < model->rowCount(); ++row)
      shown.append(model->index(row, 0).data().toString() + ":" +
                   model->index(row, 1).data().toString());
    return shown;
  }

  static void select(YSDestinationPanel& panel, int row) { panel.tableView()->selectRow(row); }

  // Types into the open name editor and commits it with Return.
  static void typeName(YSDestinationPanel& panel, const QString& name)
  {
    // The name editor is looked up as a child of the table's viewport. If none is found, no rename
    // is in progress and the assertion ends the helper.
    auto* editor = panel.tableView()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
  }
};

} // namespace

TEST_F(DestinationPanel, ListsTheNameTreeWithOneBasedPages)
{
  const std::string path =
      writeDestsFile(folder() + "/named.pdf", 5, {{"Intro", 0}, {"Results", 3, true}});
  YSDoc* doc = openShown(path);
  ASSERT_NE(doc, nullptr);
  YSDestinationPanel panel(doc->dvDoc());
  EXPECT_EQ(rows(panel), (QStringList{"Intro:1", "Results:4"}));
}

TEST_F(DestinationPanel, NewDestinationMakesTheTreeAndStartsRenaming)
{
  YSDoc* doc = openShown(makePdf(folder() + "/plain.pdf", 5));
  ASSERT_NE(doc, nullptr);
  YSDestinationPanel panel(doc->dvDoc());
  panel.show();
  EXPECT_TRUE(rows(panel).isEmpty());
  // The new destination takes the page in view. Page 2 is zero-based, so the row below shows 3.
  DVPageViewGoTo(DVDocGetPageView(doc->dvDoc()), 2);
  settle();
  ASSERT_TRUE(panel.canNewDest());
  panel.newDest();

  const DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc->getPDDoc()));
  // newDest has to leave a Names dictionary, held directly in the catalog, with a Dests dictionary
  // inside it.
  const DabObj names = DabDictGet(root, DUAtomFromString("Names"));
  ASSERT_EQ(DabObjGetType(names), DAB_T_DICT);
  EXPECT_FALSE(DabObjIsIndirect(names));
  EXPECT_EQ(DabObjGetType(DabDictGet(names, DUAtomFromString("Dests"))), DAB_T_DICT);
  const QString untitled = text("destination_untitled_name") + "(1)";
  EXPECT_EQ(rows(panel), QStringList{untitled + ":3"});
  EXPECT_TRUE(panel.isRenaming());

  typeName(panel, "Chapter 2");
  EXPECT_EQ(rows(panel), QStringList{"Chapter 2:3"});
  // The rename must replace the key in the document as well as the text of the row: the new name
  // is there and the untitled one is gone.
  EXPECT_TRUE(YSDestStore::contains(doc->getPDDoc(), "Chapter 2"));
  EXPECT_FALSE(YSDestStore::contains(doc->getPDDoc(), untitled));
}

TEST_F(DestinationPanel, ANewDestinationIsOneChangeOfTheDocument)
{
  YSDoc* doc = openShown(makePdf(folder() + "/announced.pdf", 3));
  ASSERT_NE(doc, nullptr);
  YSDestinationPanel panel(doc->dvDoc());
  int changes = 0;
  std::vector<std::string> added;
  {
    // The subscription lives only in this block, so it ends before the counters are checked and
    // before the variables its callback refers to go out of scope.
    YSDocChangeSubscription watch =
        YSDocChanges::observe(doc->getPDDoc(), [&](const YSDocChange& change) {
          // Changes that do not touch destinations are left out of the count, so the 1 expected
          // below stands for one announcement about destinations only.
          if (!(change.flags & kYSDocDestinations))
            return;
          ++changes;
          if (change.destKind == kYSDestAdded && change.destNames)
            added = *change.destNames;
        });
    panel.newDest();
  }
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(added,
            std::vector<std::string>{(text("destination_untitled_name") + "(1)").toStdString()});
}

TEST_F(DestinationPanel, RenamingToATakenNameAlertsAndRestores)
{
  const std::string path = writeDestsFile(folder() + "/named.pdf", 5, {{"A", 0}, {"B", 1}});
  YSDoc* doc = openShown(path);
  ASSERT_NE(doc, nullptr);
  YSDestinationPanel panel(doc->dvDoc());
  panel.show();
  // A key no row shows (added behind the panel's back) is taken too.
  YSDestStore::put(doc->getPDDoc(), "Hidden", YSDestStore::resolve(doc->getPDDoc(), "B"), false);

  for (const char* taken : {"B", "Hidden"}) {
    // Cleared in each round, so that the alert expected below is the one from this rename. The
    // refusal must also leave both rows and the selection on row 0 as they were.
    alerts.messages.clear();
    select(panel, 0);
    panel.renameDest();
    ASSERT_TRUE(panel.isRenaming());
    typeName(panel, taken);
    EXPECT_EQ(alerts.messages, QStringList{text("destination_alert_name_exist")}) << taken;
    EXPECT_EQ(rows(panel), (QStringList{"A:1", "B:2"})) << taken;
    EXPECT_EQ(panel.tableView()->selectedRowList(), QList<int>{0});
    int32_t page = -1;
    DDViewDestGetAttr(YSDestStore::resolve(doc->getPDDoc(), taken), &page, nullptr, nullptr,
                      nullptr);
    EXPECT_EQ(page, 1) << taken << " keeps its own destination";
  }
}

TEST_F(DestinationPanel, TwoPanelsOfOneDocumentStayInStepWithoutReloading)
{
  const std::string path = writeDestsFile(folder() + "/named.pdf", 5, {{"A", 0}, {"B", 1}});
  YSDoc* doc = openShown(path);
  ASSERT_NE(doc, nullptr);
  YSDestinationPanel first(doc->dvDoc());
  YSDestinationPanel second(doc->dvDoc());
  second.sortList(YSDestListModel::kSortByName, false);
  // Two calls end in descending order, so the second panel lists its rows the other way round. An
  // update from the first panel then has to find the row by name, not by its number.
  second.sortList(YSDestListModel::kSortByName, false); // descending: B, A
  ASSERT_EQ(rows(second), (QStringList{"B:2", "A:1"}));

  DVPageViewGoTo(DVDocGetPageView(doc->dvDoc()), 4);
  settle();
  select(first, 0);
  // Row 0 of the first panel is A. It is pointed at the page in view, number 4, so the other panel
  // shows A:5 in its unchanged place.
  first.setDest();
  EXPECT_EQ(rows(second), (QStringList{"B:2", "A:5"}));

  ASSERT_TRUE(first.renameDest("B", "Beta"));
  // The pair holds the old name first, then the new one. The row becomes Beta without moving or
  // changing its page.
  BroadcastRenameDest(doc->getPDDoc(), {"B", "Beta"});
  EXPECT_EQ(rows(second), (QStringList{"Beta:2", "A:5"}));

  // Answers the alert raised by delDest with button 1, which lets the deletion go ahead.
  alerts.buttons = {1};
  select(first, 0);
  first.delDest();
  EXPECT_EQ(rows(second), QStringList{"Beta:2"});
  EXPECT_EQ(rows(first), QStringList{"Beta:2"});
  EXPECT_FALSE(YSDestStore::contains(doc->getPDDoc(), "A"));

  // The page notifications reload, unless locked.
  LockUpdateDestPanels(doc->dvDoc(), true);
  // Late is put straight into the document, so a panel learns of it only by reloading. The first
  // update comes while the panels are locked and leaves one row; the one after unlocking brings in
  // the second.
  YSDestStore::put(doc->getPDDoc(), "Late", YSDestStore::resolve(doc->getPDDoc(), "Beta"), false);
  UpdateAllDestPanels(doc->dvDoc());
  EXPECT_EQ(rows(first).size(), 1);
  LockUpdateDestPanels(doc->dvDoc(), false);
  UpdateAllDestPanels(doc->dvDoc());
  EXPECT_EQ(rows(second), (QStringList{"Beta:2", "Late:2"}));
}

TEST_F(DestinationPanel, SortingByPageOrdersEqualPagesByNameWithNumbersByValue)
{
  const std::string path =
      writeDestsFile(folder() + "/named.pdf", 5, {{"s10", 1}, {"s2", 1}, {"a", 3}, {"z", 0}});
  YSDoc* doc = openShown(path);
  ASSERT_NE(doc, nullptr);
  YSDestinationPanel panel(doc->dvDoc());
  panel.setSelection({"s2"});
  panel.sortList(YSDestListModel::kSortByPage, true);
  // Page order puts z first and a last. The names s10 and s2 share page 1, and s2 comes first
  // because 2 is less than 10; compared as plain text, s10 would lead. The descending order below
  // reverses this pair too.
  EXPECT_EQ(rows(panel), (QStringList{"z:1", "s2:2", "s10:2", "a:4"}));
  EXPECT_EQ(panel.tableView()->selectedRowList(), QList<int>{1}) << "s2 stays selected";
  panel.sortList(YSDestListModel::kSortByPage, false);
  EXPECT_EQ(rows(panel), (QStringList{"a:4", "s10:2", "s2:2", "z:1"}));
  // A reload must replace the rows, not append to them, so there are still four.
  panel.reloadDestinations();
  EXPECT_EQ(rows(panel).size(), 4);
}

TEST_F(DestinationPanel, GoingBeyondTheLastPageAlertsWithTheOneBasedPage)
{
  YSDoc* doc = openShown(makePdf(folder() + "/plain.pdf", 2));
  ASSERT_NE(doc, nullptr);
  YSDestinationPanel panel(doc->dvDoc());
  // The item points at zero-based page 6 of a two-page document, so the alert has to name page 7.
  panel.gotoDest(YSDestItem{"Far", 6});
  ASSERT_EQ(alerts.messages.size(), 1);
  EXPECT_TRUE(alerts.messages[0].contains("7"));
}

TEST_F(DestinationPanel, ANewNameSurvivesSaveAndReopen)
{
  const std::string path = makePdf(folder() + "/plain.pdf", 3);
  YSDoc* doc = openShown(path);
  ASSERT_NE(doc, nullptr);
  YSDestinationPanel panel(doc->dvDoc());
  // This form takes the name directly, so no editor opens and the destination is ready to be
  // saved.
  ASSERT_TRUE(panel.newDest("Kept"));
  const std::string saved = folder() + "/saved.pdf";
  DUPathName target = DUPathFromPlatformPath(saved.c_str());
  DDDocSave(doc->getPDDoc(), DD_SAVE_FULL, target, DUGetDefaultFileSys(), nullptr, nullptr);
  // The path made for saving is released through the same file system that the save used.
  DUFileSysReleasePath(DUGetDefaultFileSys(), target);
  DDDoc reopened = openDoc(saved);
  ASSERT_NE(reopened, nullptr);
  QStringList names;
  // The names are read from the reopened file and not from the panel, which shows that the name
  // tree itself was written. The test opened this second document and so closes it.
  YuGetNamedDests(reopened, names);
  EXPECT_EQ(names, QStringList{"Kept"});
  DDDocClose(reopened);
}
