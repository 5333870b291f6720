// Product-family extensions: the format-handler registry, the application
// mode list, and grouped operations with their position bookkeeping.
#include "DocApiFakes.h"

#include "Common/StringConv.h"
#include "DVAPI/YSGlobalData.h"
#include "Format/OVFormatHandler.h"
#include "History/DVUndo.h"
#include "History/YSDocUndoList.h"
#include "ProductPrivate/OVApp.h"
#include "ProductPrivate/OVOper.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using viewer_test::FakeDocument;

namespace {

// Checks the handler registry, the notify list and position adjustment by direct calls, then runs
// grouped operations against a fake document. Items added through the fixture carry a pointer to
// an ItemPlan on the test's stack; the shared Perform and Release callbacks read it back, act on
// it and log to gSeen, which is cleared before each fixture test. Undo records land in the list
// the fixture lends to the document. A plan must outlive its operation, because Release still
// reads it.
int32_t typeSeven(_t_OVFormatHandler*)
{
  return 7;
}
int32_t noType(_t_OVFormatHandler*)
{
  return -1;
}
void* viewA(DVDoc)
{
  return reinterpret_cast<void*>(0xA);
}
void* viewB(DVDoc)
{
  return reinterpret_cast<void*>(0xB);
}

TEST(FormatHandlers, TheLastRegistrationOfATypeReplacesTheKeptRecord)
{
  // Kept handlers live in the process-wide shared object, so starting afresh makes the exact count
  // of 1 below hold whatever ran before; the same call at the end leaves no test handler behind.
  YSGlobalData::destroySharedForTesting();
  _t_OVFormatHandler first{};
  first.GetType = typeSeven;
  first.CreateView = viewA;
  OVAppRegisterFormatHandler(&first);
  _t_OVFormatHandler* kept = OVAppGetFormatHandlerByType(7);
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, &first);

  _t_OVFormatHandler second = first;
  second.CreateView = viewB;
  OVAppRegisterFormatHandler(&second);
  // Replacing writes into the record already kept, so a pointer fetched earlier stays valid and
  // shows the new CreateView.
  EXPECT_EQ(OVAppGetFormatHandlerByType(7), kept) << "the same kept record";
  EXPECT_EQ(kept->CreateView, viewB);
  EXPECT_EQ(YSGlobalData::shared().formatHandlers()->count(), 1u);

  // Without a type nothing is kept.
  _t_OVFormatHandler none{};
  none.GetType = noType;
  // A GetType answering -1, a missing GetType and a null handler all count as having no type: the
  // count stays 1 and looking up -1 finds nothing.
  OVAppRegisterFormatHandler(&none);
  _t_OVFormatHandler bare{};
  OVAppRegisterFormatHandler(&bare);
  OVAppRegisterFormatHandler(nullptr);
  EXPECT_EQ(YSGlobalData::shared().formatHandlers()->count(), 1u);
  EXPECT_EQ(OVAppGetFormatHandlerByType(-1), nullptr);
  EXPECT_EQ(OVAppGetFormatHandlerByType(8), nullptr);

  EXPECT_EQ(OVFormatHandlerGetType(kept), 7);
  EXPECT_EQ(OVFormatHandlerGetType(&bare), -1);
  EXPECT_EQ(OVFormatHandlerGetType(nullptr), -1);
  YSGlobalData::destroySharedForTesting();
}

void modeProc(void*) {}

TEST(AppMode, PairsAreListedOnceAndRemovedOneAtATime)
{
  // The list is process-wide, so counts are compared with what was there before rather than with
  // zero.
  const int32_t before = OVAppModeUpdateNotifyCount();
  int a = 0, b = 0;
  OVAppRegisterAppModeUpdateNotify(modeProc, &a);
  OVAppRegisterAppModeUpdateNotify(modeProc, &a);
  OVAppRegisterAppModeUpdateNotify(modeProc, &b);
  EXPECT_EQ(OVAppModeUpdateNotifyCount(), before + 2);
  OVAppUnRegisterAppModeUpdateNotify(modeProc, &a);
  // Taking out a pair that is already gone must not touch the entry for b, so the count stays at
  // before + 1.
  OVAppUnRegisterAppModeUpdateNotify(modeProc, &a);
  EXPECT_EQ(OVAppModeUpdateNotifyCount(), before + 1);
  OVAppUnRegisterAppModeUpdateNotify(modeProc, &b);
  EXPECT_EQ(OVAppModeUpdateNotifyCount(), before);
  EXPECT_FALSE(OVAppModeIsReadOnly());
  EXPECT_STREQ(OVDropGetFormat(), "PageViewDragData");
}

// Positions are written "kind:a.b.c".
struct Pos {
  uint16_t kind;
  std::vector<int32_t> path;
  // Lends the vector's storage instead of copying it: the record is good only while this Pos lives
  // and its path is not resized. The depth is the number of entries, so {0, 3} gives 2.
  _t_OVOperPos rec() { return _t_OVOperPos{kind, 0, int32_t(path.size()), path.data()}; }
};

_t_OVOperPosChange change(int16_t type, Pos& at, int32_t amount)
{
  _t_OVOperPosChange c{};
  c.type = type;
  c.pos = at.rec();
  c.amount = amount;
  return c;
}

struct Adjusted {
  std::vector<int32_t> path;
  int32_t length;
  bool alive;
};

// The range is taken by value because OVOperAdjustRange rewrites the path in place through the
// borrowed pointer; the copy receives the new entries and the caller's table stays as written.
Adjusted adjust(Pos range, int32_t length, _t_OVOperPosChange c)
{
  _t_OVOperPosRange r{range.rec(), length, 0};
  const bool alive = OVOperAdjustRange(&r, c);
  return {range.path, r.length, alive};
}

TEST(OperPositions, InsertRemoveAndMoveAtTheRangesLevel)
{
  const int32_t gone = kOVOperRemovedMark;
  // The change records in the table point into these three paths, so they must outlive it.
  Pos at3{5, {0, 3}}, at4{5, {0, 4}}, at2{5, {0, 2}};
  // An insert shifts entries at or after its place: 5 becomes 7, 2 stays, and a span of 2-4 with 3
  // inside grows from 3 to 5. Removing 4-6 marks 5 as gone, pulls 8 back by 3, and cuts the span
  // 3-6 down to its one survivor. Moving 2 by +3 lands it on 5 while 3-5 each step down one and 6
  // is out of reach; moving 4 by -2 pushes 2 up to 3.
  const struct {
    const char* what;
    Pos range;
    int32_t length;
    _t_OVOperPosChange change;
    std::vector<int32_t> path;
    int32_t newLength;
    bool alive;
  } cases[] = {
      {"insert 2 at 3 moves 5", {5, {0, 5}}, 0, change(kOVOperInsert, at3, 2), {0, 7}, 0, true},
      {"insert 2 at 3 leaves 2", {5, {0, 2}}, 0, change(kOVOperInsert, at3, 2), {0, 2}, 0, true},
      {"insert inside a span grows it",
       {5, {0, 2}},
       3,
       change(kOVOperInsert, at3, 2),
       {0, 2},
       5,
       true},
      {"remove 4-6 marks 5", {5, {0, 5}}, 0, change(kOVOperRemove, at4, 3), {0, gone}, 0, false},
      {"remove 4-6 moves 8 to 5", {5, {0, 8}}, 0, change(kOVOperRemove, at4, 3), {0, 5}, 0, true},
      {"remove 4-6 keeps 3", {5, {0, 3}}, 0, change(kOVOperRemove, at4, 3), {0, 3}, 0, true},
      {"remove 4-6 shortens 3+4", {5, {0, 3}}, 4, change(kOVOperRemove, at4, 3), {0, 3}, 1, true},
      {"move 2 by +3 takes 2 to 5", {5, {0, 2}}, 0, change(kOVOperMove, at2, 3), {0, 5}, 0, true},
      {"move 2 by +3 takes 3 to 2", {5, {0, 3}}, 0, change(kOVOperMove, at2, 3), {0, 2}, 0, true},
      {"move 2 by +3 takes 5 to 4", {5, {0, 5}}, 0, change(kOVOperMove, at2, 3), {0, 4}, 0, true},
      {"move 2 by +3 leaves 6", {5, {0, 6}}, 0, change(kOVOperMove, at2, 3), {0, 6}, 0, true},
      {"move 4 by -2 takes 2 to 3", {5, {0, 2}}, 0, change(kOVOperMove, at4, -2), {0, 3}, 0, true},
      {"unknown type changes nothing", {5, {0, 5}}, 0, change(9, at3, 2), {0, 5}, 0, true},
  };
  for (const auto& c : cases) {
    const Adjusted got = adjust(c.range, c.length, c.change);
    EXPECT_EQ(got.path, c.path) << c.what;
    EXPECT_EQ(got.length, c.newLength) << c.what;
    EXPECT_EQ(got.alive, c.alive) << c.what;
  }
}

TEST(OperPositions, ShallowerChangesAndKindsThatDoNotMatch)
{
  // A change at level 0 moves the first entry of every deeper position.
  Pos top{5, {1}};
  EXPECT_EQ(adjust({5, {4, 9, 2}}, 3, change(kOVOperInsert, top, 2)).path,
            (std::vector<int32_t>{6, 9, 2}));
  // The length belongs to the last level and stays.
  EXPECT_EQ(adjust({5, {4, 9, 2}}, 3, change(kOVOperInsert, top, 2)).length, 3);
  // A differing prefix is ignored.
  Pos elsewhere{5, {1, 3}};
  // The change sits under parent 1 and the range under parent 0, so 5 stays although it lies after
  // 3.
  EXPECT_EQ(adjust({5, {0, 5}}, 0, change(kOVOperInsert, elsewhere, 2)).path,
            (std::vector<int32_t>{0, 5}));
  // Kind 0 matches nothing; kind 2 changes reach kind 8 positions; kind 3
  // changes reach kind 4 positions one level further up.
  Pos kind0{0, {0, 3}};
  EXPECT_EQ(adjust({0, {0, 5}}, 0, change(kOVOperInsert, kind0, 2)).path,
            (std::vector<int32_t>{0, 5}));
  Pos kind2{2, {0, 3}};
  EXPECT_EQ(adjust({8, {0, 5}}, 0, change(kOVOperInsert, kind2, 2)).path,
            (std::vector<int32_t>{0, 7}));
  Pos kind3{3, {3}};
  // The kind 3 change at {3} acts on the entry above the last one: 5 becomes 6 in {5, 1}. A path
  // of one entry has no such level, so {5} stays.
  EXPECT_EQ(adjust({4, {5, 1}}, 0, change(kOVOperInsert, kind3, 1)).path,
            (std::vector<int32_t>{6, 1}));
  EXPECT_EQ(adjust({4, {5}}, 0, change(kOVOperInsert, kind3, 1)).path, (std::vector<int32_t>{5}));
}

// The handler of the operation tests: records each Perform and what the
// item saw of its first range; items may change positions or raise.
struct Seen {
  std::vector<std::string> calls;
  std::vector<int32_t> firstRangeStarts;
};
// Global because the callbacks are captureless lambdas turned into plain function pointers, with
// no place of their own to log to.
Seen gSeen;

struct ItemPlan {
  std::string name;
  std::vector<_t_OVOperPosChange> changes;
  bool raise = false;
  bool addsUndo = true;
};

_t_DVUndoHandler undoHandler()
{
  _t_DVUndoHandler h{};
  h.size = sizeof(h);
  h.type = "OperTest";
  return h;
}
_t_DVUndoHandler gUndoHandler = undoHandler();

_t_OVOperHandler operHandler()
{
  _t_OVOperHandler h{};
  h.Perform = [](OVOper oper, OVOperItem item) {
    int32_t length = 0;
    // The user data is the item's copy of a pointer, so its address is a pointer to a pointer and
    // needs one extra dereference.
    const auto* plan = *static_cast<ItemPlan* const*>(OVOperItemGetUserData(item, &length));
    gSeen.calls.push_back("perform " + plan->name);
    _t_OVOperPos pos{};
    // An item without a range logs no start, so firstRangeStarts can be shorter than calls.
    if (OVOperItemGetNthPosRange(item, 0, &pos, nullptr))
      gSeen.firstRangeStarts.push_back(pos.path[pos.depth - 1]);
    // The undo record and the changes come before the raise, so an item that fails still leaves
    // both behind for the group.
    if (plan->addsUndo)
      DVUndoNew(OVOperGetAVDoc(oper), &gUndoHandler, nullptr);
    OVOperItemAddChanges(item, plan->changes.data(), int32_t(plan->changes.size()));
    if (plan->raise)
      DURaise(0x40000002);
  };
  h.Release = [](OVOper, OVOperItem item) {
    int32_t length = 0;
    const auto* plan = *static_cast<ItemPlan* const*>(OVOperItemGetUserData(item, &length));
    gSeen.calls.push_back("release " + plan->name);
  };
  return h;
}
const _t_OVOperHandler gOperHandler = operHandler();

class Operations : public testing::Test {
protected:
  void SetUp() override
  {
    gSeen = Seen{};
    doc.undos = &undos;
  }
  // Members are destroyed in reverse order, undos before doc, so the document lets go of the list
  // first.
  void TearDown() override { doc.undos = nullptr; }

  // Passes the address of a local pointer, which works because the item copies the bytes; the plan
  // itself is not copied.
  OVOperItem add(OVOper oper, ItemPlan& plan, const _t_OVOperHandler* handler = &gOperHandler)
  {
    ItemPlan* pointer = &plan;
    return OVOperAddOne(oper, handler, &pointer, sizeof pointer);
  }
  DVDoc handle() { return DVDocFromImpl(&doc); }

  FakeDocument doc;
  YSDocUndoList undos;
};

TEST_F(Operations, LaterItemsSeeEarlierChangesAndTheGroupIsOneUndoStep)
{
  Pos listAt3{5, {0, 3}};
  ItemPlan inserts{"inserts", {change(kOVOperInsert, listAt3, 2)}, /*raise=*/true};
  ItemPlan follows{"follows"};
  ItemPlan skipped{"skipped"};
  ItemPlan stays{"stays"};

  OVOper oper = OVOperNew(handle());
  EXPECT_EQ(OVOperGetAVDoc(oper), handle());
  add(oper, inserts);
  OVOperItem second = add(oper, follows);
  Pos at5{5, {0, 5}};
  // Starts at 5; the first item's insert of 2 at 3 shifts it to 7 before this item performs.
  OVOperItemAddPosRange(second, at5.rec(), 1);
  at5.path[1] = 99; // the item keeps its own copy
  _t_OVOperHandler noPerform{};
  add(oper, skipped, &noPerform);
  OVOperItem fourth = add(oper, stays);
  Pos at2{5, {0, 2}};
  OVOperItemAddPosRange(fourth, at2.rec(), 0);
  DUText undoTitle = ASTextFromString(QStringLiteral("Undo both"));
  OVOperSetUndoRedoTitle(oper, undoTitle, nullptr);
  // Destroyed before performing, so the operation needs its own hold on the title that the last
  // check reads back from the undo list.
  DUTextDestroy(undoTitle);
  EXPECT_EQ(OVOperGetNumItems(oper), 4);

  // Performs the items in the order added, then releases them in that order. The operation is used
  // up, so no OVOperDestroy follows.
  OVOperPerform(oper);
  // The first item raised after recording its change: the others still ran.
  EXPECT_EQ(gSeen.calls,
            (std::vector<std::string>{"perform inserts", "perform follows", "perform stays",
                                      "release inserts", "release follows", "release stays"}));
  // Two starts for three performed items: the first has no range, and the fourth's 2 lies before
  // the insert.
  EXPECT_EQ(gSeen.firstRangeStarts, (std::vector<int32_t>{7, 2}));
  ASSERT_EQ(undos.count(), 1) << "three records, one group";
  EXPECT_EQ(undos.getUndoTitle(), QStringLiteral("Undo both"));
}

TEST_F(Operations, PerformingWithoutItemsOrDocument)
{
  ItemPlan plan{"lonely"};
  // Items but no document: nothing happens and the caller keeps it.
  OVOper orphan = OVOperNew(nullptr);
  add(orphan, plan);
  OVOperPerform2(orphan, nullptr);
  EXPECT_TRUE(gSeen.calls.empty());
  EXPECT_EQ(OVOperGetNumItems(orphan), 1);
  // Release runs on destruction too, even for an item that was never performed.
  OVOperDestroy(orphan);
  EXPECT_EQ(gSeen.calls, std::vector<std::string>{"release lonely"});

  // No items: destroyed, nothing performed, no undo step.
  OVOperPerform(OVOperNew(handle()));
  EXPECT_EQ(undos.count(), 0);
}

TEST_F(Operations, ItemsKeepCopiesAndNullHandlesAnswerNothing)
{
  OVOper oper = OVOperNew(handle());
  const char bytes[] = "abc";
  const _t_OVOperHandler bare{};
  OVOperItem item = OVOperAddOne(oper, &bare, bytes, 3);
  int32_t length = -1;
  const void* user = OVOperItemGetUserData(item, &length);
  ASSERT_EQ(length, 3);
  EXPECT_NE(user, bytes);
  EXPECT_EQ(std::memcmp(user, "abc", 3), 0);
  // The handler is held by address, unlike the user data, so it must outlive the operation.
  EXPECT_EQ(OVOperItemGetHandler(item), &bare);

  EXPECT_EQ(OVOperItemGetAsyncData(item, &length), nullptr);
  EXPECT_EQ(length, 0);
  // Null data with a length still records the length, so null and 16 come back.
  OVOperItemSetAsyncData(item, nullptr, 16);
  EXPECT_EQ(OVOperItemGetAsyncData(item, &length), nullptr);
  EXPECT_EQ(length, 16);
  OVOperItemSetAsyncData(item, "xy", 2);
  const void* async = OVOperItemGetAsyncData(item, &length);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(std::memcmp(async, "xy", 2), 0);
  // A zero length drops the data kept before, even when the pointer is not null.
  OVOperItemSetAsyncData(item, "xy", 0);
  EXPECT_EQ(OVOperItemGetAsyncData(item, &length), nullptr);

  // Both depth and got start at 7 so that a write by the failing call would show.
  _t_OVOperPos pos{1, 0, 7, nullptr};
  int32_t got = 7;
  EXPECT_EQ(OVOperItemGetNthPosRange(item, -1, &pos, &got), 0);
  EXPECT_EQ(got, 7);
  EXPECT_EQ(pos.depth, 7) << "nothing written";
  _t_OVOperPosChange out{};
  EXPECT_EQ(OVOperItemGetNthPosChange(item, 0, &out), 0);
  Pos at{5, {1, 2}};
  _t_OVOperPosChange changes[] = {change(kOVOperRemove, at, 1)};
  OVOperItemAddChanges(item, changes, 1);
  // The item has its own copy of the path, so the entry read back is still 2.
  at.path[1] = 50;
  ASSERT_EQ(OVOperItemGetNthPosChange(item, 0, &out), 1);
  EXPECT_EQ(out.pos.path[1], 2);
  EXPECT_EQ(OVOperItemGetNthPosChange(item, 0, nullptr), 0);
  EXPECT_EQ(OVOperGetNthItem(oper, 1), nullptr);
  EXPECT_EQ(OVOperGetNthItem(oper, -1), nullptr);
  // No user data: nothing copied.
  EXPECT_EQ(OVOperItemGetUserData(OVOperAddOne(oper, nullptr, bytes, 0), &length), nullptr);
  EXPECT_EQ(length, 0);
  OVOperDestroy(oper);

  // Null operations and items answer null or zero instead of crashing.
  EXPECT_EQ(OVOperGetAVDoc(nullptr), nullptr);
  const OVOperSenderPID sender = OVOperGetSenderPID(nullptr);
  EXPECT_EQ(sender.bytes[0], 0);
  EXPECT_EQ(OVOperAddOne(nullptr, &gOperHandler, nullptr, 0), nullptr);
  EXPECT_EQ(OVOperGetNumItems(nullptr), 0);
  EXPECT_EQ(OVOperItemGetHandler(nullptr), nullptr);
  EXPECT_EQ(OVOperItemGetNumPosRanges(nullptr), 0);
  EXPECT_EQ(OVOperItemGetUserData(nullptr, &length), nullptr);
  EXPECT_EQ(OVOperItemGetAsyncData(nullptr, &length), nullptr);
  // Here pos still claims depth 7 with a null path, so the null item has to be noticed before the
  // path is read.
  OVOperItemAddPosRange(nullptr, pos, 1);
  OVOperItemAddChanges(nullptr, changes, 1);
  OVOperItemSetAsyncData(nullptr, "x", 1);
  OVOperSetUndoRedoTitle(nullptr, nullptr, nullptr);
  OVOperDestroy(nullptr);
  OVOperPerform(nullptr);
}

} // namespace
