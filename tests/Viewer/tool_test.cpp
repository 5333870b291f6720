/*
 * Drives the tool registry and the calls that dispatch to a document's active tool. Each test
 * registers tool records whose procedures log what they receive in gCalls, activates or clicks
 * through the public calls, and compares the log with what should have been reached. Changes of
 * the active tool arrive separately, through a notification that fills gChanges. The fixture drops
 * the shared data around each test, so a tool exists only if the test registered it. Records come
 * in a current form and an older 112-byte form, and several tests turn on which of the two is
 * used.
 */
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVToolDispatch.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSGlobalData.h"
#include "FakePageView.h"
#include "ToolTestSupport.h"

#include <folvane/errors.h>
#include <folvane/hft.h>

#include <QCursor>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// What the last tool procedure received.
struct Call {
  // Names the procedure, so that tests can tell the current form from the older one; activation
  // entries also carry the tool's type number.
  std::string proc;
  int32_t x = 0, y = 0, flags = 0, clicks = 0;
};
std::vector<Call> gCalls;

DUBool doClick(_t_DVTool*, DVPageView, int32_t x, int32_t y, int32_t flags, int32_t clicks)
{
  gCalls.push_back({"DoClick", x, y, flags, clicks});
  return 1;
}
DUBool doClickV2(_t_DVTool*, DVPageView, int32_t x, int32_t y, int32_t flags, int32_t clicks)
{
  gCalls.push_back({"DoClickV2", x, y, flags, clicks});
  return 1;
}
// The older form takes 16-bit arguments, so larger values have already been cut when they arrive
// here.
DUBool oldDoClick(_t_DVTool*, DVPageView, int16_t x, int16_t y, int16_t flags, int16_t clicks)
{
  gCalls.push_back({"oldDoClick", x, y, flags, clicks});
  return 1;
}
DUBool raisingClick(_t_DVTool*, DVPageView, int32_t, int32_t, int32_t, int32_t)
{
  // Raising leaves the procedure without a return value. Nothing is logged first, so an empty
  // gCalls stays meaningful.
  DURaise(DU_ERR_BAD_PARAMETER);
}
DUBool oldAdjustCursor(_t_DVTool*, DVPageView, int16_t, int16_t)
{
  gCalls.push_back({"oldAdjustCursor"});
  return 1;
}
DUBool keyDown(_t_DVTool*, uint16_t key, int16_t flags)
{
  gCalls.push_back({"DoKeyDown", key, 0, flags});
  return 1;
}
// Adds the tool's type to the name, so that the order of calls between two tools can be read from
// the log. The persistent flag lands in x.
void activate(_t_DVTool* tool, DUBool persistent)
{
  gCalls.push_back({"Activate:" + std::to_string(DVToolGetType(tool)), persistent});
}
void deactivate(_t_DVTool* tool)
{
  gCalls.push_back({"Deactivate:" + std::to_string(DVToolGetType(tool))});
}
// Used as a ComputeEnabled procedure: a tool with it is never enabled.
DUBool refuse(void*)
{
  return 0;
}

struct ToolChange {
  DVDoc doc;
  void* previous;
  void* next;
};
std::vector<ToolChange> gChanges;
void toolDidChange(DVDoc doc, void* previous, void* next, void*)
{
  gChanges.push_back({doc, previous, next});
}

class Tools : public testing::Test {
protected:
  void SetUp() override
  {
    // Starts with an empty tool registry; tools left by an earlier test would upset the counts and
    // the lookups by name.
    YSGlobalData::destroySharedForTesting();
    gCalls.clear();
    gChanges.clear();
    // The preference decides which tool is the default. It is set to 0 so that Hand is, and
    // TearDown puts the former value back.
    savedUseSelect_ = YSDVPrefs::shared().bUseSelectTool;
    YSDVPrefs::shared().bUseSelectTool = 0;
    __DVAppRegisterNotification(140, gExtensionID, reinterpret_cast<void*>(toolDidChange), nullptr);
    view.document = fakeDoc(1);
  }
  void TearDown() override
  {
    // Repeats the procedure and data given at registration, so that it is this entry that is
    // removed.
    __DVAppUnregisterNotification(140, gExtensionID, reinterpret_cast<void*>(toolDidChange),
                                  nullptr);
    YSDVPrefs::shared().bUseSelectTool = savedUseSelect_;
    YSGlobalData::destroySharedForTesting();
  }

  // Looks the tool up again by name on each call, giving the registry's handle and not the local
  // record that was registered.
  _t_DVTool* tool(const char* name) { return DVAppGetToolByName(DUAtomFromString(name)); }

  FakeToolDocHost host;
  FakePageView view;
  uint16_t savedUseSelect_ = 0;
};

TEST_F(Tools, RegisteringATypeAgainChangesExistingHandles)
{
  _t_DVTool hand = makeTool(kHand);
  hand.DoClick = doClick;
  DVAppRegisterTool(&hand);
  _t_DVTool* handle = tool("Hand");
  DVDocSetActiveTool(view.document, handle, 1);
  EXPECT_TRUE(DVToolDoClick(view.handle(), 1, 2, 0, 1));

  // Changing the local record alone has no effect on the registry; it has to be registered again.
  hand.DoClick = doClickV2;
  DVAppRegisterTool(&hand);
  // The handle stays the same and the count stays 1: the entry is updated in place, so documents
  // that hold the handle get the new procedure.
  EXPECT_EQ(tool("Hand"), handle);
  EXPECT_EQ(YSGlobalData::shared().avToolMgr()->count(), 1u);
  EXPECT_TRUE(DVToolDoClick(view.handle(), 1, 2, 0, 1));
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].proc, "DoClick");
  EXPECT_EQ(gCalls[1].proc, "DoClickV2");
}

TEST_F(Tools, ClickRecordFollowsTheRecordForm)
{
  struct Case {
    uint64_t size;
    bool current, older;
    const char* expected; // null: nothing is called
  };
  // A size of 112 uses the older procedure even when both slots are filled. Sizes 0 and 200 prefer
  // the current one and fall back to the older if it is missing. With neither, the click counts as
  // not handled.
  const Case cases[] = {
      {112, true, true, "oldDoClick"},  {0, true, true, "DoClick"},   {200, true, true, "DoClick"},
      {200, false, true, "oldDoClick"}, {200, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size);
    gCalls.clear();
    // The full buffer is filled; a 112-byte record must not bring the
    // current-form slot along.
    _t_DVTool record = makeTool(kHand, c.size);
    record.DoClick = c.current ? doClick : nullptr;
    record.oldDoClick = c.older ? oldDoClick : nullptr;
    DVAppRegisterTool(&record);
    // The arguments do not fit 16 bits, which shows what is cut. The older form gets 70000 - 65536
    // = 4464 and -4464, the current one gets the coordinates whole. The flags become 0x2345 in
    // both forms.
    EXPECT_EQ(DVToolDoClick(view.handle(), 70000, -70000, 0x12345, 2), c.expected ? 1 : 0);
    if (!c.expected) {
      EXPECT_TRUE(gCalls.empty());
      continue;
    }
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].proc, c.expected);
    const bool older = std::string(c.expected) == "oldDoClick";
    EXPECT_EQ(gCalls[0].x, older ? int16_t(70000) : 70000);
    EXPECT_EQ(gCalls[0].y, older ? int16_t(-70000) : -70000);
    EXPECT_EQ(gCalls[0].flags, 0x2345);
    EXPECT_EQ(gCalls[0].clicks, 2);
  }
}

TEST_F(Tools, OlderFormIsReadOnlyToItsEnd)
{
  // Only 112 bytes exist; what lies after them must not be kept.
  std::vector<unsigned char> buffer(sizeof(_t_DVTool), 0xAB);
  _t_DVTool head = makeTool(kHand, 112);
  head.oldDoClick = oldDoClick;
  // Only the first 112 bytes are a real record; the rest stays 0xAB. Had the registry copied more,
  // the slots checked below would hold that pattern instead of null.
  std::memcpy(buffer.data(), &head, 112);
  DVAppRegisterTool(reinterpret_cast<const _t_DVTool*>(buffer.data()));
  _t_DVTool* kept = tool("Hand");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->DoClick, nullptr);
  EXPECT_EQ(kept->Release, nullptr);
  EXPECT_EQ(kept->GetTrackPos, nullptr);
  EXPECT_TRUE(DVToolDoClick(view.handle(), 3, 4, 0, 1));
}

TEST_F(Tools, RaisedErrorsCountAsNotHandled)
{
  _t_DVTool hand = makeTool(kHand);
  hand.DoClick = raisingClick;
  hand.DoKeyDown = keyDown;
  DVAppRegisterTool(&hand);
  // The dispatcher catches the raised error and answers 0; it does not reach the caller.
  EXPECT_EQ(DVToolDoClick(view.handle(), 0, 0, 0, 1), 0);
  // Key 0 is not passed to the tool, although a key procedure is set.
  EXPECT_EQ(DVToolDoKeyDown(view.handle(), 0, 0), 0);
  EXPECT_EQ(DVToolDoKeyDown(view.handle(), 0x10000, 0), 0); // cut to 0
  EXPECT_TRUE(gCalls.empty());
  // A real key gets through, and its flags are cut to 16 bits: 0x10001 arrives as 1.
  EXPECT_EQ(DVToolDoKeyDown(view.handle(), 32, 0x10001), 1);
  EXPECT_EQ(gCalls.back().flags, 1);
}

int gCursorApplies = 0;
void recordCursor(const QCursor&)
{
  ++gCursorApplies;
}

TEST_F(Tools, CurrentFormWithOnlyTheOlderCursorShowsItsCursorID)
{
  DVSysSetCursorApplyProc(recordCursor);
  gCursorApplies = 0;
  _t_DVTool hand = makeTool(kHand);
  // The record has the current size, so its older cursor procedure is not called. With no cursorID
  // either, nothing is applied and the answer is 0.
  hand.oldAdjustCursor = oldAdjustCursor;
  DVAppRegisterTool(&hand);
  EXPECT_EQ(DVToolAdjustCursor(view.handle(), 1, 1), 0);
  EXPECT_EQ(gCursorApplies, 0);

  // With an ID set, the dispatcher applies that cursor itself and reports the call as handled.
  hand.cursorID = 1;
  DVAppRegisterTool(&hand);
  EXPECT_EQ(DVToolAdjustCursor(view.handle(), 1, 1), 1);
  EXPECT_EQ(gCursorApplies, 1);
  EXPECT_TRUE(gCalls.empty());

  // The same record declared as the older form now has its older procedure called.
  hand.size = 112;
  DVAppRegisterTool(&hand);
  EXPECT_EQ(DVToolAdjustCursor(view.handle(), 1, 1), 1);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].proc, "oldAdjustCursor");
  DVSysSetCursorApplyProc(nullptr);
}

TEST_F(Tools, ActivationCallsBothSidesAndNotifiesOnce)
{
  for (ToolName name : {kHand, kSnapshot}) {
    _t_DVTool record = makeTool(name);
    record.Activate = activate;
    record.Deactivate = deactivate;
    DVAppRegisterTool(&record);
  }
  _t_DVTool* hand = tool("Hand");
  _t_DVTool* snapshot = tool("Snapshot");
  DVDocSetActiveTool(view.document, hand, 1);
  DVDocSetActiveTool(view.document, snapshot, 1);
  DVDocSetActiveTool(view.document, snapshot, 1); // already active: nothing
  const std::string handAtom = std::to_string(DUAtomFromString("Hand"));
  const std::string snapAtom = std::to_string(DUAtomFromString("Snapshot"));
  // Three calls for two changes: the first activation has no tool to deactivate, and the second
  // deactivates Hand before it activates Snapshot.
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].proc, "Activate:" + handAtom);
  EXPECT_EQ(gCalls[1].proc, "Deactivate:" + handAtom);
  EXPECT_EQ(gCalls[2].proc, "Activate:" + snapAtom);
  ASSERT_EQ(gChanges.size(), 2u);
  EXPECT_EQ(gChanges[1].doc, view.document);
  EXPECT_EQ(gChanges[1].previous, hand);
  EXPECT_EQ(gChanges[1].next, snapshot);
  // The last active tool is the one that was replaced, not the one active now.
  EXPECT_EQ(DVDocGetLastActiveTool(view.document), hand);
}

TEST_F(Tools, RefusedToolLeavesTheDefaultActive)
{
  for (ToolName name : {kHand, kSelectTool, kCrop}) {
    _t_DVTool record = makeTool(name);
    record.Activate = activate;
    if (name == kCrop)
      record.ComputeEnabled = refuse;
    DVAppRegisterTool(&record);
  }
  DVDocSetActiveTool(view.document, tool("SelectTool"), 1);
  DVDocSetActiveTool(view.document, tool("Crop"), 1);
  // The refused Crop does not leave SelectTool in place: the document falls back to the default
  // tool, and that counts as the second change.
  EXPECT_EQ(DVDocGetActiveTool(view.document), tool("Hand"));
  EXPECT_FALSE(DVToolIsEnable(tool("Crop")));
  ASSERT_EQ(gChanges.size(), 2u);
  EXPECT_EQ(gChanges[1].next, tool("Hand"));

  // A refusing default tool changes nothing.
  _t_DVTool hand = makeTool(kHand);
  hand.ComputeEnabled = refuse;
  DVAppRegisterTool(&hand);
  // SelectTool is made active again, so that the next line would show a change if the refusing
  // Hand were taken.
  DVDocSetActiveTool(view.document, tool("SelectTool"), 1);
  DVDocSetActiveTool(view.document, tool("Hand"), 1);
  EXPECT_EQ(DVDocGetActiveTool(view.document), tool("SelectTool"));
  DVDocSetActiveTool(fakeDoc(2), tool("Crop"), 1);
  // Crop refuses and so does the default it would fall back to, so this document gets no entry for
  // an active tool at all.
  EXPECT_EQ(host.active.count(fakeDoc(2)), 0u);
}

TEST_F(Tools, DefaultsAndEnumeration)
{
  for (ToolName name : {kHand, kSelectTool, kZoomIn}) {
    const _t_DVTool record = makeTool(name);
    DVAppRegisterTool(&record);
  }
  _t_DVTool typeless = makeTool(kCrop);
  // Tools are kept by their type, so a record that cannot tell its type is not registered and the
  // count stays 3.
  typeless.GetType = nullptr;
  DVAppRegisterTool(&typeless);
  EXPECT_EQ(YSGlobalData::shared().avToolMgr()->count(), 3u);

  EXPECT_EQ(DVDocGetActiveTool(nullptr), tool("Hand"));
  // No tool was set for this document, so it reports the default, which follows the preference
  // changed below.
  EXPECT_EQ(DVDocGetActiveTool(view.document), tool("Hand"));
  YSDVPrefs::shared().bUseSelectTool = 1;
  EXPECT_EQ(DVAppGetDefaultTool(), tool("SelectTool"));
  EXPECT_EQ(DVDocGetActiveTool(view.document), tool("SelectTool"));
  // Without a document the answer is Hand whatever the preference says.
  EXPECT_EQ(DVDocGetActiveTool(nullptr), tool("Hand"));
  EXPECT_EQ(DVToolGetType(nullptr), DU_ATOM_NULL);

  int visited = 0;
  // Returning 0 stops the enumeration, so one of the three tools is visited. The counter travels
  // through the data pointer because the lambda captures nothing.
  DVAppEnumTools(
      [](_t_DVTool*, void* count) -> DUBool {
        ++*static_cast<int*>(count);
        return 0;
      },
      &visited);
  EXPECT_EQ(visited, 1);
}

} // namespace
