// The bookmark tree model following changes made through the engine alone:
// links, unlinks, moves, open states and properties, the save bracket, and
// lazy loading.
#include "bookmark_fixture.h"

#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkHooks.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "UIToolbar/COVFloatingInfo.h"

#include <folvane/folvane.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace bookmark_test;

namespace {

// Failures that the model tester reports while a test runs.
QStringList gModelFailures;
// Set by SetUp to the handler that was installed before. Messages that are not tester failures are
// passed on to it, and TearDown puts it back.
QtMessageHandler gPreviousHandler = nullptr;

// In Warning mode the model tester reports a broken model rule as a Qt warning whose text starts
// with FAIL!, which does not fail a test by itself. The texts are gathered here, and TearDown
// turns them into a test failure.
void collectFailures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
  if (message.contains(QLatin1String("FAIL!")))
    gModelFailures.append(message);
  else if (gPreviousHandler)
    gPreviousHandler(type, context, message);
}

// Notification codes in the order they arrived. Both handlers below append to it, so it must be
// cleared before the change under test.
std::vector<int> gSeen;

void seenUnlink(DDBookmark, void*)
{
  gSeen.push_back(NTF_DDBookmarkDidUnlink);
}

void seenLink(DDBookmark, void*)
{
  gSeen.push_back(NTF_DDBookmarkDidChangePosition);
}

// A change made while the document is being saved.
void renameWhileSaving(DDDoc pd, const struct _t_DDDocSaveParams*, void*)
{
  // The models must already be locked when this handler runs, or the rename below would reach
  // them.
  for (YSBmTreeModel* model : YSBmTreeModel::modelsOf(pd))
    EXPECT_TRUE(model->isNotificationLocked());
  // The new title goes to the engine only. The save test then checks that the engine has it and
  // that the model still shows the old one.
  SetBookmarkTitle(GetBookmark(DDDocGetBookmarkRoot(pd), {2}), "Renamed in save");
}

// Fixture that fails a test when a model tester complained at any time during it, even if the
// test's own expectations held.
class BookmarkModel : public BookmarkTest {
protected:
  void SetUp() override
  {
    BookmarkTest::SetUp();
    gModelFailures.clear();
    gPreviousHandler = qInstallMessageHandler(&collectFailures);
  }
  void TearDown() override
  {
    // The old handler returns before the check, so messages from the base TearDown no longer land
    // in the list.
    qInstallMessageHandler(gPreviousHandler);
    EXPECT_TRUE(gModelFailures.isEmpty()) << gModelFailures.join('\n').toStdString();
    BookmarkTest::TearDown();
  }

  // Compares the rows the model has loaded with the engine's whole outline, so run loadAll on the
  // model first. An unloaded branch would otherwise count as a difference.
  static void expectInStep(YSBmTreeModel& model, DDDoc pd)
  {
    EXPECT_EQ(loadedTitles(model.root()), engineTitles(DDDocGetBookmarkRoot(pd)));
  }
};

} // namespace

TEST_F(BookmarkModel, SecondModelFollowsEngineChanges)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  YSBmTreeModel second(pd);
  // Declared after the model, so it is destroyed before it. It checks the model's signals and
  // indexes on each change below.
  QAbstractItemModelTester tester(&second, QAbstractItemModelTester::FailureReportingMode::Warning);
  loadAll(second.root());
  expectInStep(second, pd);
  QSignalSpy expands(&second, &YSBmTreeModel::expandRequested);

  // Positions are child indexes from the root down: {1} is the second top-level bookmark, and {0,
  // 1} the second child of the first.
  SetBookmarkTitle(at(pd, {1}), "Second");
  EXPECT_EQ(second.root()->childAtIndex(1)->title(), "Second");
  SetBookmarkTextStyle(at(pd, {1}), true, false);
  SetBookmarkTextColor(at(pd, {1}), QColor(1, 2, 3));
  EXPECT_TRUE(second.root()->childAtIndex(1)->isBold());
  EXPECT_EQ(second.root()->childAtIndex(1)->color(), QColor(1, 2, 3));

  DDBookmarkUnlink(at(pd, {0, 1}));
  expectInStep(second, pd);
  // The third chapter had no children, so this covers the first child of a leaf. The next
  // insertion, at index 1 of {0, 0}, lands between two existing siblings.
  AddNewChildBookmark(at(pd, {2}), 0, "Under three");
  expectInStep(second, pd);
  AddNewChildBookmark(at(pd, {0, 0}), 1, "Between items");
  expectInStep(second, pd);

  DDBookmarkSetOpen(at(pd, {1}), true);
  // Fatal on purpose: last() on an empty list is not allowed.
  ASSERT_FALSE(expands.isEmpty());
  EXPECT_EQ(expands.last().at(0).value<QModelIndex>(), second.index(1, 0));
  EXPECT_TRUE(expands.last().at(1).toBool());

  // A model that loaded only the top level: a link under an unloaded
  // parent loads it once, without a second node.
  YSBmTreeModel first(pd);
  // Asking for the row count reads the top level and nothing below it, as the next line confirms.
  EXPECT_EQ(first.rowCount(), 3);
  EXPECT_FALSE(first.root()->childAtIndex(0)->isLoaded());
  const DDBookmark added = AddNewChildBookmark(at(pd, {0}), 0, "Into unloaded");
  YSBmItem* chapter = first.root()->childAtIndex(0);
  // Section 1.2 was unlinked above, so the chapter had one child left and now has two. A count of
  // three would mean that the new bookmark was read with the level and then inserted again.
  ASSERT_EQ(chapter->numberOfChildren(), 2);
  EXPECT_EQ(chapter->childAtIndex(0)->title(), "Into unloaded");
  EXPECT_EQ(first.lookup(added), chapter->childAtIndex(0));
  loadAll(first.root());
  expectInStep(first, pd);
}

TEST_F(BookmarkModel, MoveArrivesAsUnlinkThenLink)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  YSBmTreeModel model(pd);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  loadAll(model.root());
  gSeen.clear();
  {
    // Both handlers are registered for this block only, so gSeen holds just what the move sends.
    ScopedNotification unlinks(NTF_DDBookmarkDidUnlink, &seenUnlink);
    ScopedNotification links(NTF_DDBookmarkDidChangePosition, &seenLink);
    // The bookmark is still linked under Chapter 1, so adding it to the root at index 0 moves it
    // there.
    ASSERT_TRUE(AddChildBookmark(DDDocGetBookmarkRoot(pd), 0, at(pd, {0, 0})));
  }
  EXPECT_EQ(gSeen, (std::vector<int>{NTF_DDBookmarkDidUnlink, NTF_DDBookmarkDidChangePosition}));
  EXPECT_EQ(model.root()->childAtIndex(0)->title(), "Section 1.1");
  // Chapter 1 slid from index 0 to 1 and keeps only Section 1.2.
  EXPECT_EQ(model.root()->childAtIndex(1)->numberOfChildren(), 1);
  loadAll(model.root());
  expectInStep(model, pd);
}

TEST_F(BookmarkModel, ChangesDuringASaveAreDroppedAndTheSaveRebinds)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  YSBmTreeModel model(pd);
  loadAll(model.root());
  // A handle out of step, as a save that renumbers objects leaves it.
  YSBmItem* item = model.root()->childAtIndex(0)->childAtIndex(0)->childAtIndex(1);
  // Titles are read on first use: read them before the save.
  EXPECT_EQ(loadedTitles(model.root()), engineTitles(DDDocGetBookmarkRoot(pd)));
  // Keeps the correct handle for the comparison after the save, because the next line binds the
  // node to Chapter 3 instead.
  const DDBookmark right = item->pdBookmark();
  item->setPDBookmark(at(pd, {2}));

  {
    ScopedNotification duringSave(NTF_DDDocWillSaveEx, &renameWhileSaving);
    ASSERT_TRUE(doc->save());
  }
  EXPECT_FALSE(model.isNotificationLocked());
  EXPECT_EQ(GetBookmarkTitle(at(pd, {2})), "Renamed in save");
  // Rebinding renews the handles but not titles already read, so the rename made under the lock
  // stays unseen by the model.
  EXPECT_EQ(model.root()->childAtIndex(2)->title(), "Chapter 3");
  EXPECT_TRUE(DDBookmarkEqual(item->pdBookmark(), at(pd, {0, 0, 1})));
  // The handle may differ from the one before the save, but only if the old one no longer equals
  // the bookmark at that position.
  EXPECT_TRUE(DDBookmarkEqual(item->pdBookmark(), right) ||
              !DDBookmarkEqual(right, at(pd, {0, 0, 1})));

  // A failed save unlocks without rebinding.
  PDDocWillSaveExNotify(pd, nullptr, nullptr);
  // The notification is sent by hand, so the model locks without a file being written.
  EXPECT_TRUE(model.isNotificationLocked());
  item->setPDBookmark(at(pd, {2}));
  PDDocDidSaveNotify(pd, 0x40000002, nullptr);
  EXPECT_FALSE(model.isNotificationLocked());
  // The wrong handle set above is still there, which shows that no rebinding took place.
  EXPECT_TRUE(DDBookmarkEqual(item->pdBookmark(), at(pd, {2})));
}

// Rows that were never opened answer from what was read with their level,
// and read again once the engine's outline changed.
TEST_F(BookmarkModel, UnloadedRowsFollowChangesToWhatWasReadWithTheirLevel)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  // No model tester here: it would load every row.
  YSBmTreeModel model(pd);
  // Reads the top level, and with it whether each chapter has children and is open. The checks
  // below rely on that without loading a chapter.
  ASSERT_EQ(model.rowCount(), 3);
  YSBmItem* chapter2 = model.root()->childAtIndex(1);
  YSBmItem* chapter3 = model.root()->childAtIndex(2);
  EXPECT_TRUE(model.hasChildren(model.index(1, 0)));
  EXPECT_FALSE(model.hasChildren(model.index(2, 0)));
  EXPECT_TRUE(model.root()->childAtIndex(0)->isOpen());
  EXPECT_FALSE(chapter2->isOpen());

  // The only child of a row whose children were never loaded leaves it.
  DDBookmarkUnlink(at(pd, {1, 0}));
  // The row must learn that it lost its child without loading its children, so the next answer
  // cannot come from loaded nodes.
  EXPECT_FALSE(chapter2->isLoaded());
  EXPECT_FALSE(model.hasChildren(model.index(1, 0)));
  AddNewChildBookmark(at(pd, {2}), 0, "Under three");
  EXPECT_TRUE(model.hasChildren(model.index(2, 0)));
  EXPECT_EQ(chapter3->numberOfChildren(), 1);

  DDBookmarkSetOpen(at(pd, {0}), false);
  EXPECT_FALSE(model.root()->childAtIndex(0)->isOpen());
  // Changed while a save held the notifications: a failed save unlocks
  // without rebinding, and what was read is read again.
  BmPanelUpdateProc(&model, kBmSaveLock);
  // The model is locked and gets no notice of this. It last read the chapter as closed, so the
  // open state expected below can only come from reading the engine again after the unlock.
  DDBookmarkSetOpen(at(pd, {0}), true);
  BmPanelUpdateProc(&model, kBmSaveUnlock);
  EXPECT_TRUE(model.root()->childAtIndex(0)->isOpen());
}

TEST_F(BookmarkModel, LookupAnswersOnlyTheNodeOfTheHandle)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  YSBmTreeModel model(pd);
  const DDBookmark item = at(pd, {0, 0, 1});
  // Starts from a model with nothing loaded: lookup has to load Chapter 1 and Section 1.1 to reach
  // the node.
  YSBmItem* node = model.lookup(item);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->title(), "Item 1.1.2");
  // Only the path was loaded.
  EXPECT_FALSE(model.root()->childAtIndex(1)->isLoaded());
  EXPECT_EQ(model.find(item), node);
  EXPECT_EQ(model.lookup(DDDocGetBookmarkRoot(pd)), model.root());
  // A node out of step with the engine is not answered.
  model.lockNotification(1);
  // Under the lock the model misses this unlink. The engine now has the item at {0, 0, 0}, while
  // the model still keeps its node at {0, 0, 1}.
  DDBookmarkUnlink(at(pd, {0, 0, 0}));
  model.lockNotification(0);
  // lookup refuses a node whose place disagrees with the engine, whereas find still returns the
  // node it knows for the handle.
  EXPECT_EQ(model.lookup(item), nullptr);
  EXPECT_EQ(model.find(item), node);
}

TEST_F(BookmarkModel, AddBookmarkButtonJoinsTheTextBarOnce)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DVWindow window = DVDocGetDVWindow(doc->dvDoc());
  ASSERT_NE(window, nullptr);
  // No bar yet: nothing to add to.
  AVDocDidSetSelectionNotify(doc->dvDoc(), 0, nullptr, nullptr);
  COVFloatingInfo* bar = OVFloatingWndNew(window, DUAtomFromString("TextFloatingWnd"));
  ASSERT_NE(bar, nullptr);
  const DUAtom name = DUAtomFromString("Add_Bookmark");
  // Creating the bar does not add the button. It comes with the next selection notification.
  EXPECT_EQ(OVFloatingWndGetBtnByName(bar, name), nullptr);
  AVDocDidSetSelectionNotify(doc->dvDoc(), 0, nullptr, nullptr);
  COVFBButtonInfor* button = OVFloatingWndGetBtnByName(bar, name);
  ASSERT_NE(button, nullptr);
  AVDocDidSetSelectionNotify(doc->dvDoc(), 0, nullptr, nullptr);
  // The same pointer shows that a repeated notification keeps the existing button instead of
  // replacing it.
  EXPECT_EQ(OVFloatingWndGetBtnByName(bar, name), button);
  OVFloatingWndDestroy(bar);
}

namespace {

struct CountingPage : YSBmPropertyPage {
  int changes = 0;
  void setEnabled(bool) override {}
  void setData(DVDoc, const QList<DDBookmark>&) override {}
  void onChange(DVDoc, DDBookmark) override { ++changes; }
};

// Each page has its own counter, so a test can tell which of the two was notified.
struct CountingSheet : YSBmPropertyState {
  CountingPage appearance;
  CountingPage action;
  YSBmPropertyPage* apPage() override { return &appearance; }
  YSBmPropertyPage* actionPage() override { return &action; }
};

// The sheet that SheetInspector hands out. It points to a local of the test, which must reset it
// before returning.
CountingSheet* gSheet = nullptr;

struct SheetInspector : DVPropertyInspector {
  void* getState(DUAtom type) override
  {
    // The cast to the base comes before the conversion to void*, because a reader that casts back
    // to YSBmPropertyState* needs exactly that pointer.
    return type == DUAtomFromString(kBookmarkPropertyType) ? static_cast<YSBmPropertyState*>(gSheet)
                                                           : nullptr;
  }
  void setDoc(DVDoc) override {}
  void updateAppearance() override {}
  void showProperty(DUAtom, bool) override {}
  void disable() override {}
  bool isLocked() const override { return false; }
  void setIsLocked(bool) override {}
  void disableLock() override {}
  void setPropertyCurPage(DUAtom, int32_t) override {}
};

} // namespace

TEST_F(BookmarkModel, EachChangedEntryReachesTheTreeOrThePropertyPageItConcerns)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  YSBmTreeModel model(pd);
  loadAll(model.root());
  CountingSheet sheet;
  gSheet = &sheet;
  const DVPropertyInspectorFactory previous = DVInstallPropertyInspectorFactory(
      []() -> DVPropertyInspector* { return new SheetInspector; });
  QSignalSpy updated(&model, &YSBmTreeModel::nodeUpdated);
  // The three numbers are the expected counts of nodeUpdated signals, appearance page calls and
  // action page calls for one change.
  struct Case {
    const char* what;
    std::function<void(DDBookmark)> change;
    int treeUpdates;
    int appearance;
    int action;
  };
  // A title concerns the tree alone and an action the action page alone. Colour and flags show in
  // both the tree and the appearance page, so they count once in each.
  const Case cases[] = {
      {"title", [](DDBookmark b) { DDBookmarkSetTitle(b, "T", 1); }, 1, 0, 0},
      {"colour", [](DDBookmark b) { SetBookmarkTextColor(b, QColor(9, 8, 7)); }, 1, 1, 0},
      {"flags", [](DDBookmark b) { SetBookmarkTextStyle(b, true, false); }, 1, 1, 0},
      {"action", [pd](DDBookmark b) { DDBookmarkSetAction(b, gotoPage(pd, 4)); }, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // The spy and both counters start from zero for each case, so the expected numbers are not
    // running totals.
    updated.clear();
    sheet.appearance.changes = sheet.action.changes = 0;
    c.change(at(pd, {2}));
    EXPECT_EQ(updated.size(), c.treeUpdates) << c.what;
    EXPECT_EQ(sheet.appearance.changes, c.appearance) << c.what;
    EXPECT_EQ(sheet.action.changes, c.action) << c.what;
  }
  // All cases change the same bookmark, so the title from the first one must survive the three
  // later changes.
  EXPECT_EQ(model.root()->childAtIndex(2)->title(), "T");
  expectInStep(model, pd);
  // The factory is global, so the earlier one goes back before the sheet goes out of scope.
  DVInstallPropertyInspectorFactory(previous);
  gSheet = nullptr;
}
