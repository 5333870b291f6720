// Undo records and the document's undo list: handler calls and their order,
// groups, the list's position rules, putting lists aside, and saves.
#include "DocApiFakes.h"

#include "Common/StringConv.h"
#include "History/DVUndo.h"
#include "History/YSDocUndoList.h"
#include "History/YSGroupUndo.h"
#include "History/YSUndo.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using viewer_test::FakeDocument;

namespace {

// What one test record does; its client data points here.
struct Change {
  std::string name;
  bool undoSucceeds = true;
  bool redoSucceeds = true;
  bool canUndo = true;
  bool survivesSave = true;
  bool touchesDocOnSave = false;
  DDDoc pdDoc = nullptr;
};

std::vector<std::string> gCalls;
DVDoc gDocSeenOnRelease = reinterpret_cast<DVDoc>(1);

Change& changeOf(DVUndo undo)
{
  return *static_cast<Change*>(DVUndoGetData(undo));
}

_t_DVUndoHandler fullHandler()
{
  _t_DVUndoHandler h{};
  h.size = sizeof(h);
  h.type = "TestChange";
  h.VerifyUndo = [](DVUndo u) -> int16_t { return changeOf(u).canUndo; };
  h.Undo = [](DVUndo u) -> int16_t {
    gCalls.push_back("undo " + changeOf(u).name);
    return changeOf(u).undoSucceeds;
  };
  h.Redo = [](DVUndo u) -> int16_t {
    gCalls.push_back("redo " + changeOf(u).name);
    return changeOf(u).redoSucceeds;
  };
  h.GetUndoTitle = [](DVUndo u, DUText t) {
    ASTextSetString(t, QString::fromStdString("Undo " + changeOf(u).name));
  };
  h.GetRedoTitle = [](DVUndo u, DUText t) {
    ASTextSetString(t, QString::fromStdString("Redo " + changeOf(u).name));
  };
  h.Release = [](DVUndo u) {
    gCalls.push_back("release " + changeOf(u).name);
    gDocSeenOnRelease = DVUndoGetDVDoc(u);
  };
  h.BeginUndoRedo = [](DVDoc, DUBool isUndo) { gCalls.push_back(isUndo ? "begin 1" : "begin 0"); };
  h.EndUndoRedo = [](DVDoc, DUBool isUndo) { gCalls.push_back(isUndo ? "end 1" : "end 0"); };
  h.BeforePDDocSave = [](DVUndo u, DDDoc) -> uint8_t {
    gCalls.push_back("before " + changeOf(u).name);
    return changeOf(u).survivesSave;
  };
  h.AfterPDDocSave = [](DVUndo u, DDDoc) {
    gCalls.push_back("after " + changeOf(u).name);
    if (changeOf(u).touchesDocOnSave)
      DDDocSetFlags(changeOf(u).pdDoc, 1);
  };
  return h;
}

_t_DVUndoHandler gHandler = fullHandler();

class UndoTest : public testing::Test {
protected:
  void SetUp() override
  {
    gCalls.clear();
    doc.undos = &list;
  }
  void TearDown() override { doc.undos = nullptr; }

  DVUndo add(Change& change) { return DVUndoNew(handle(), &gHandler, &change); }
  DVDoc handle() { return DVDocFromImpl(&doc); }
  static DUText text(const char* s) { return ASTextFromString(QString::fromUtf8(s)); }

  // Declared first so it outlives the list.
  std::vector<Change> changes{10};
  FakeDocument doc;
  YSDocUndoList list;
};

TEST_F(UndoTest, ARecordWithoutVerifyOrTitlesCountsAsUndoable)
{
  // Handler records are the caller's and outlive their undo records, which
  // the fixture's list still holds after this body.
  static _t_DVUndoHandler bare;
  bare = _t_DVUndoHandler{};
  bare.size = sizeof(bare);
  bare.type = "Bare";
  bare.Undo = gHandler.Undo;
  bare.Redo = gHandler.Redo;
  bare.Release = gHandler.Release;
  changes[0].name = "a";
  DVUndo undo = DVUndoNew(handle(), &bare, &changes[0]);
  ASSERT_NE(undo, nullptr);
  EXPECT_STREQ(DVUndoGetType(undo), "Bare");
  EXPECT_EQ(DVUndoGetDVDoc(undo), handle());
  YSUndo* record = YSUndo::fromHandle(undo);
  EXPECT_TRUE(record->canUndo());
  EXPECT_TRUE(record->canRedo());
  EXPECT_TRUE(record->getUndoTitle().isNull());
  EXPECT_TRUE(record->getRedoTitle().isNull());
  EXPECT_TRUE(record->pdDocWillSave(nullptr));
  EXPECT_TRUE(list.canUndo());
  EXPECT_TRUE(list.getUndoTitle().isNull());
}

TEST_F(UndoTest, AFailedUndoSkipsTheEndCallAndDropsTheUndoSide)
{
  changes[0].name = "a";
  changes[1].name = "b";
  changes[1].undoSucceeds = false;
  add(changes[0]);
  add(changes[1]);
  EXPECT_EQ(list.getUndoTitle(), QStringLiteral("Undo b"));
  EXPECT_EQ(list.undo(1), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"begin 1", "undo b", "release a", "release b"}));
  EXPECT_EQ(list.count(), 0);
  EXPECT_FALSE(list.canUndo());

  // A record that says it can no longer undo drops its side too.
  gCalls.clear();
  changes[2].name = "c";
  changes[2].canUndo = false;
  add(changes[2]);
  EXPECT_FALSE(list.canUndo());
  EXPECT_EQ(gCalls, std::vector<std::string>{"release c"});
}

TEST_F(UndoTest, AGroupFailingMidwayLeavesWhatItHadDoneAndTouchesNoMore)
{
  DVDocBeginUndoOperation(handle());
  for (int i = 0; i < 3; ++i) {
    changes[i].name = std::string(1, char('a' + i));
    add(changes[i]);
  }
  changes[1].undoSucceeds = false;
  DVDocEndUndoOperation(handle(), nullptr, nullptr);
  ASSERT_EQ(list.count(), 1);
  // Without titles of its own the group takes its oldest record's.
  EXPECT_EQ(list.getUndoTitle(), QStringLiteral("Undo a"));
  EXPECT_EQ(list.undo(1), 0);
  // c stays undone, b failed, a is never asked; nothing is redone.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"begin 1", "undo c", "end 1", "begin 1", "undo b",
                                              "release a", "release b", "release c"}));

  // A redo failing midway stops there: d stays redone, f is never asked.
  gCalls.clear();
  DVDocBeginUndoOperation(handle());
  for (int i = 3; i < 6; ++i) {
    changes[i].name = std::string(1, char('a' + i));
    add(changes[i]);
  }
  changes[4].redoSucceeds = false;
  DVDocEndUndoOperation(handle(), nullptr, nullptr);
  auto* group = dynamic_cast<YSGroupUndo*>(list.getNthUndoRecord(0));
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->undo());
  gCalls.clear();
  EXPECT_FALSE(group->redo());
  EXPECT_EQ(gCalls, (std::vector<std::string>{"begin 0", "redo d", "end 0", "begin 0", "redo e"}));
}

TEST_F(UndoTest, NestedGroupsMakeOneRecordTitledByTheOuterEnd)
{
  changes[0].name = "a";
  DVDocBeginUndoOperation(handle());
  DVDocBeginUndoOperation(handle());
  add(changes[0]);
  DUText inner = text("Inner");
  DUText outer = text("Outer undo");
  DUText outerRedo = text("Outer redo");
  DVDocEndUndoOperation(handle(), inner, inner);
  EXPECT_EQ(list.undoRefCountInGroup(), 1u);
  DVDocEndUndoOperation(handle(), outer, outerRedo);
  ASSERT_EQ(list.count(), 1);
  auto* group = dynamic_cast<YSGroupUndo*>(list.getNthUndoRecord(0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->items().size(), 1u);
  EXPECT_EQ(list.getUndoTitle(), QStringLiteral("Outer undo"));
  list.undo();
  EXPECT_EQ(list.getRedoTitle(), QStringLiteral("Outer redo"));
  for (DUText t : {inner, outer, outerRedo})
    DUTextDestroy(t);
}

TEST_F(UndoTest, PositionRules)
{
  for (int i = 0; i < 4; ++i) {
    changes[i].name = std::string(1, char('a' + i));
    add(changes[i]);
  }
  // Undoing more than there is answers what was done.
  EXPECT_EQ(list.undo(2), 2);
  EXPECT_EQ(list.undoPosition(), 2);
  EXPECT_EQ(list.getRedoTitle(), QStringLiteral("Redo c"));
  // A new record cuts the redo side.
  changes[4].name = "e";
  add(changes[4]);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.undo(5), 3);
  EXPECT_EQ(list.undoPosition(), 0);
  EXPECT_EQ(list.getNthUndoRecord(0), nullptr);
  EXPECT_EQ(list.redo(1), 1);
  EXPECT_EQ(list.getNthRedoRecord(0), list.getNthRedoRecord(0));
  EXPECT_EQ(list.getNthRedoRecord(2), nullptr);

  // An empty group leaves the list as it was, less the redo side.
  DVDocBeginUndoOperation(handle());
  DVDocEndUndoOperation(handle(), nullptr, nullptr);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.undoPosition(), 1);
}

TEST_F(UndoTest, TheSavedStateIsKnownAgainOnlyWhereItWas)
{
  for (int i = 0; i < 4; ++i)
    changes[i].name = std::string(1, char('a' + i));
  EXPECT_TRUE(list.isAtSavedState()) << "as opened";
  add(changes[0]);
  add(changes[1]);
  EXPECT_FALSE(list.isAtSavedState());
  list.markSaved();
  list.undo(2);
  EXPECT_FALSE(list.isAtSavedState());
  list.redo(2);
  EXPECT_TRUE(list.isAtSavedState()) << "redone back to the save";
  list.undo(1);
  EXPECT_FALSE(list.isAtSavedState());
  // A new branch at the same depth is not the saved document.
  add(changes[2]);
  EXPECT_EQ(list.undoPosition(), 2);
  EXPECT_FALSE(list.isAtSavedState());
  list.markSaved();
  list.undo(1);
  add(changes[3]);
  list.undo(1);
  EXPECT_FALSE(list.isAtSavedState()) << "the saved record was cut off";
  // Cleared or put aside, the list no longer knows.
  list.markSaved();
  list.clearUndoRecords();
  EXPECT_FALSE(list.isAtSavedState());
  list.markSaved();
  list.pushUndo();
  EXPECT_FALSE(list.isAtSavedState());
  list.popUndo();
  EXPECT_FALSE(list.isAtSavedState());
}

TEST_F(UndoTest, ClearingInsideAnOpenGroupKeepsTheGroup)
{
  changes[0].name = "a";
  changes[1].name = "b";
  changes[2].name = "c";
  add(changes[0]);
  DVDocBeginUndoOperation(handle());
  add(changes[1]);
  DVDocClearUndos(handle());
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.undoPosition(), 1);
  add(changes[2]);
  DVDocEndUndoOperation(handle(), nullptr, nullptr);
  auto* group = dynamic_cast<YSGroupUndo*>(list.getNthUndoRecord(0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->items().size(), 2u);
}

TEST_F(UndoTest, ListsPutAsideComeBackAndRefuseRecordsOutsideAGroup)
{
  changes[0].name = "a";
  changes[1].name = "b";
  add(changes[0]);
  add(changes[1]);
  list.undo();
  DVDocPushUndo(handle());
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.savedListCount(), 1u);
  DVDocPopUndo(handle());
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.undoPosition(), 1);
  DVDocPopUndo(handle());
  EXPECT_EQ(list.count(), 2);

  // A group open while the list is put aside has no group to join. (Its
  // begin cut the redo side: b.)
  gCalls.clear();
  DVDocBeginUndoOperation(handle());
  DVDocPushUndo(handle());
  changes[2].name = "c";
  EXPECT_EQ(add(changes[2]), nullptr);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"release b", "release c"}));
}

TEST_F(UndoTest, ARecordNoLongerNamesItsDocumentOnceTheListIsGone)
{
  changes[0].name = "a";
  {
    YSDocUndoList own;
    doc.undos = &own;
    add(changes[0]);
    doc.undos = &list;
  }
  EXPECT_EQ(gDocSeenOnRelease, nullptr);
  EXPECT_EQ(DVUndoNew(nullptr, &gHandler, &changes[1]), nullptr);
  EXPECT_EQ(DVUndoGetDVDoc(nullptr), nullptr);
}

TEST_F(UndoTest, TenThousandRecordsAllUndo)
{
  Change change;
  // The records keep the handler until the fixture's list goes.
  static _t_DVUndoHandler quiet{};
  quiet.size = sizeof(quiet);
  for (int i = 0; i < 10000; ++i)
    DVUndoNew(handle(), &quiet, &change);
  EXPECT_EQ(list.undo(20000), 10000);
}

// Saves need an engine document.
class UndoSaveTest : public UndoTest {
protected:
  void SetUp() override
  {
    UndoTest::SetUp();
    pd = DDDocCreate();
    doc.pd = pd;
  }
  void TearDown() override
  {
    list.clearUndos();
    DDDocClose(pd);
    UndoTest::TearDown();
  }
  DDDoc pd = nullptr;
};

TEST_F(UndoSaveTest, AnEmptyListMakesNoScratchDocument)
{
  list.pdDocWillSave(pd);
  EXPECT_EQ(list.pdDocTemp(), nullptr);
  list.pdDocDidSave(pd);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(UndoSaveTest, ARefusingRecordGoesWithEveryOlderOne)
{
  for (int i = 0; i < 5; ++i) {
    changes[i].name = std::string(1, char('a' + i));
    add(changes[i]);
  }
  list.undo();
  EXPECT_EQ(list.undoPosition(), 4);
  changes[2].survivesSave = false;
  gCalls.clear();
  list.pdDocWillSave(pd);
  EXPECT_NE(list.pdDocTemp(), nullptr);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"before e", "before d", "before c", "release a",
                                              "release b", "release c"}));
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.undoPosition(), 1);
  EXPECT_EQ(list.getUndoTitle(), QStringLiteral("Undo d"));

  gCalls.clear();
  list.pdDocDidSave(pd);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"after e", "after d"}));
  EXPECT_EQ(list.pdDocTemp(), nullptr);
}

TEST_F(UndoSaveTest, RestoringRecordsLeaveASavedDocumentUnmodified)
{
  changes[0].name = "a";
  changes[0].touchesDocOnSave = true;
  changes[0].pdDoc = pd;
  add(changes[0]);
  DDDocClearFlags(pd, 1);
  list.pdDocWillSave(pd);
  list.pdDocDidSave(pd);
  EXPECT_EQ(DDDocGetFlags(pd) & 1, 0u);

  // A document that was modified before the save stays so.
  DDDocSetFlags(pd, 1);
  list.pdDocWillSave(pd);
  list.pdDocDidSave(pd);
  EXPECT_EQ(DDDocGetFlags(pd) & 1, 1u);
}

} // namespace
