// The real start-up with links into the same document: a document whose
// open action goes to its third page opens there, and the "Destinations"
// panel lists its named destinations and makes new ones through its
// command, also before the panel was ever made.
#include "AppInit/AppInit.h"
#include "BuildinPanel/Destination/DestinationPanel.h"
#include "BuildinPanel/Destination/YSDestListModel.h"
#include "BuildinPanel/Destination/YSDestStore.h"
#include "BuildinPanel/Destination/YSDestinationPanel.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "StartedApp.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Handling one event can post others, so several passes are made to let such chains run out. No
// time is waited for: a timer that isn't due yet stays pending, however many rounds run.
void settle(int rounds = 10)
{
  for (int i = 0; i < rounds; ++i)
    QApplication::processEvents();
}

// Builds the explicit destination array [page /Fit]. The page index counts from zero, so 2 means
// the third page. The page's object is put into the array before the page is released.
DabObj pageDest(DDDoc pd, int page)
{
  const DabDoc dab = DDDocGetDabDoc(pd);
  DabObj array = DabNewArray(dab, 1, 2);
  DDPage p = DDDocAcquirePage(pd, page);
  DabArrayInsert(array, 0, DDPageGetDabObj(p));
  DDPageRelease(p);
  DabArrayInsert(array, 1, DabNewName(dab, 0, DUAtomFromString("Fit")));
  return array;
}

// Five pages, an open action to the third and two named destinations.
std::string writeFixture(const std::string& path)
{
  // The file is written first, then opened and edited, because the links have to point at page
  // objects that already exist.
  tessarin::test::makePdf(path, 5);
  DDDoc pd = tessarin::test::openDoc(path);
  const DabDoc dab = DDDocGetDabDoc(pd);
  DabDictPut(DabDocGetRoot(dab), DUAtomFromString("OpenAction"), pageDest(pd, 2));
  DDNameTree tree = DDDocCreateNameTree(pd, DUAtomFromString("Dests"));
  // The length is passed beside the text and has to match it: 7 for "Summary", 6 for "Tables". The
  // pages are zero-based, so these two go to pages 1 and 5.
  DDNameTreePut(tree, DabNewString(dab, 0, "Summary", 7), pageDest(pd, 0));
  DDNameTreePut(tree, DabNewString(dab, 0, "Tables", 6), pageDest(pd, 4));
  // The links exist only in the open document until this save, so it has to come before the close,
  // or a later open of the path would find five plain pages.
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
  return path;
}

// Opens through the shared document controller, as the program does, and answers null when that
// fails, so callers assert on the result before using it.
DVDoc open(const std::string& file)
{
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  YSDoc* opened = YSDocumentController::shared().openDocumentAt(path, fileSys);
  DUFileSysReleasePath(fileSys, path);
  // The window to show is found through the root view named "PanelView" inside it. It gets a fixed
  // size because the tests click into headers and grab pictures, which need laid-out widgets.
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* root : top->findChildren<KeyboardNavigationRootView*>())
      if (root->getName() == QLatin1String("PanelView")) {
        top->resize(900, 700);
        top->show();
      }
  settle();
  return opened ? opened->dvDoc() : nullptr;
}

} // namespace

TEST(Destinations, TheOpenActionGoesToItsPageAndThePanelListsAndMakesNames)
{
  started_app::run([] {
    QTemporaryDir files;
    DVDoc doc = open(writeFixture(files.filePath("linked.pdf").toStdString()));
    ASSERT_NE(doc, nullptr);
    // Page numbers count from zero here, so 2 is the third page, the one pageDest(pd, 2) put into
    // the open action.
    EXPECT_EQ(DVPageViewGetPageNum(DVDocGetPageView(doc)), 2) << "the open action ran";

    const DUAtom name = DUAtomFromString("Destinations");
    ASSERT_NE(DVFindNavigationPanelByName(name), nullptr);
    DVDocShowNavigationPanel(doc, name, 1);
    settle();
    // The document's panel and the global accessor must give the same object. Two nulls would also
    // compare equal, which is why the null check follows.
    ASSERT_EQ(GetDestPanel(),
              qobject_cast<YSDestinationPanel*>(static_cast<QWidget*>(DVDocGetPanel(doc, name))));
    YSDestinationPanel* panel = GetDestPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getDestCount(), 2);
    // Column 1 shows the page as the user counts it. Row 1 is "Tables", stored with page index 4,
    // so the text is "5".
    EXPECT_EQ(panel->model()->index(1, 1).data().toString(), QStringLiteral("5"));

    ASSERT_TRUE(DestinationNewEnabled(nullptr));
    DestinationNewExecute(nullptr);
    settle();
    EXPECT_EQ(panel->getDestCount(), 3);
    // The new destination takes the current view, still on page index 2 after the open action,
    // hence "3" in the third row.
    EXPECT_EQ(panel->model()->index(2, 1).data().toString(), QStringLiteral("3"));
    EXPECT_TRUE(DestinationSortByPageEnabled(nullptr));

    // Kept for review, never compared.
    const QImage shot = panel->window()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString shots = qEnvironmentVariable("DIALOG_TEST_SHOTS", QDir::tempPath());
    shot.save(QDir(shots).filePath(QStringLiteral("destinations_panel.png")));
  });
}

// New Destination needs no row: on a document whose panel was never made it
// stores the current view, and the panel shown afterwards lists it.
TEST(Destinations, NewDestinationWithoutAPanelIsListedWhenThePanelIsShown)
{
  started_app::run([] {
    QTemporaryDir files;
    DVDoc doc = open(writeFixture(files.filePath("linked.pdf").toStdString()));
    ASSERT_NE(doc, nullptr);
    const DUAtom name = DUAtomFromString("Destinations");
    // These two checks establish that the command below really runs without a panel.
    ASSERT_EQ(DVDocGetPanel(doc, name), nullptr);
    ASSERT_EQ(GetDestPanel(), nullptr);

    ASSERT_TRUE(DestinationNewEnabled(nullptr));
    DestinationNewExecute(nullptr);
    EXPECT_FALSE(DestinationDeleteEnabled(nullptr)) << "no row is selected without a panel";
    const QString untitled =
        LocalizedString::Lookup(QStringLiteral("destination_untitled_name")) + "(1)";
    // With no panel to ask, the document's own store is read. The first number handed out in a
    // fresh document is 1.
    EXPECT_TRUE(YSDestStore::contains(DVDocGetDDDoc(doc), untitled));

    DVDocShowNavigationPanel(doc, name, 1);
    settle();
    YSDestinationPanel* panel = GetDestPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getDestCount(), 3);
    // The row is searched by name so that the check doesn't depend on the sort order; -1 remains
    // when the name isn't listed, and the assert below catches it.
    int row = -1;
    for (int i = 0; i < 3; ++i)
      if (panel->model()->index(i, 0).data().toString() == untitled)
        row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(panel->model()->index(row, 1).data().toString(), QStringLiteral("3"));
  });
}

namespace {

// Answers each alert from a list (2, No, when it runs out) and keeps what
// each said.
class Answers : public DVAlertSink {
public:
  // Installing hands back the sink that was active. The destructor puts it back, so an instance
  // has to live exactly as long as its answers are wanted.
  Answers() : previous_(DVInstallAlertSink(this)) {}
  ~Answers() override { DVInstallAlertSink(previous_); }
  int16_t runAlert(DVAlertRequest& request) override
  {
    // The message is kept before the replies are looked at, so an alert answered by the default is
    // recorded too.
    said << request.message;
    if (replies.isEmpty())
      return 2;
    return replies.takeFirst();
  }
  QList<int16_t> replies;
  QStringList said;

private:
  DVAlertSink* previous_;
};

// Reads column 0 from the top down, so the result also tells the order in which the rows are
// shown.
QStringList names(const YSDestinationPanel& panel)
{
  QStringList shown;
  for (int row = 0; row < panel.getDestCount(); ++row)
    shown << panel.model()->index(row, 0).data().toString();
  return shown;
}

} // namespace

TEST(Destinations, HeaderClicksTurnTheOrderAndDeleteAsksFirstWhileNumbersAreNotOfferedAgain)
{
  started_app::run([] {
    QTemporaryDir files;
    DVDoc doc = open(writeFixture(files.filePath("linked.pdf").toStdString()));
    ASSERT_NE(doc, nullptr);
    DVDocShowNavigationPanel(doc, DUAtomFromString("Destinations"), 1);
    settle();
    YSDestinationPanel* panel = GetDestPanel();
    ASSERT_NE(panel, nullptr);
    YSDestTableView* table = panel->tableView();
    QHeaderView* header = table->horizontalHeader();
    // A point 20 pixels into the section keeps clear of its edge, where a press would start
    // resizing the column instead of sorting.
    const QPoint nameHeader(header->sectionViewportPosition(YSDestListModel::kName) + 20,
                            header->height() / 2);

    // Descending first, by the menu's ascending sort; then each header
    // click turns the order.
    panel->sortList(YSDestListModel::kSortByName, false);
    panel->sortList(YSDestListModel::kSortByName, false);
    // The rows have to stand in descending order here; otherwise the menu's ascending sort could
    // do nothing and still pass.
    ASSERT_EQ(names(*panel), (QStringList{"Tables", "Summary"}));
    DestinationSortByNameExecute(nullptr);
    EXPECT_EQ(names(*panel), (QStringList{"Summary", "Tables"})) << "the menu sorts ascending";
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    settle();
    EXPECT_EQ(names(*panel), (QStringList{"Tables", "Summary"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    settle();
    EXPECT_EQ(names(*panel), (QStringList{"Summary", "Tables"}));

    // Delete asks; No keeps the row, Yes removes it from the panel and the
    // document.
    Answers answers;
    table->setFocus();
    // The last click left the order ascending, so row 1 is "Tables". No reply is queued yet, so
    // the first Delete gets 2, No.
    table->selectRow(1);
    QTest::keyClick(table, Qt::Key_Delete);
    settle();
    EXPECT_EQ(answers.said,
              QStringList{LocalizedString::Lookup(QStringLiteral("destination_confirm_delete"))});
    EXPECT_EQ(panel->getDestCount(), 2);
    // 1 is Yes. The refused deletion left the row selected, so the same key press now removes
    // "Tables".
    answers.replies = {1};
    QTest::keyClick(table, Qt::Key_Delete);
    settle();
    EXPECT_EQ(names(*panel), QStringList{"Summary"});
    EXPECT_FALSE(YSDestStore::contains(DVDocGetDDDoc(doc), QStringLiteral("Tables")));

    // A number made once is not offered again, even after its row went.
    const QString untitled = LocalizedString::Lookup(QStringLiteral("destination_untitled_name"));
    DestinationNewExecute(nullptr);
    settle();
    ASSERT_EQ(names(*panel).last(), untitled + "(1)");
    // Making a destination starts editing its name. The editing is ended so that the Delete key
    // below is meant for the row and not for the text.
    panel->endEditingDestName();
    settle();
    // The earlier reply was taken from the list, so this deletion needs its own Yes.
    answers.replies = {1};
    table->setFocus();
    table->selectRow(panel->getDestCount() - 1);
    QTest::keyClick(table, Qt::Key_Delete);
    settle();
    ASSERT_EQ(names(*panel), QStringList{"Summary"});
    DestinationNewExecute(nullptr);
    settle();
    // "(1)" is free again after the deletion, yet the count goes on to "(2)".
    EXPECT_EQ(names(*panel).last(), untitled + "(2)");
    started_app::keepGrab(panel->window(), "destinations_after_delete.png");
  });
}
