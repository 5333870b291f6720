// The page-view procedure registry: order, stopping at the first handler,
// unregistration by procedure and by pair, menu types, and dispatch that
// follows changes made during a pass.
#include "DVAPI/DVAppPageViewProcs.h"
#include "PageView/YSPageViewNotify.h"

#include "Common/DeviceGeometry.h"

#include <folvane/du.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The order of calls, shared by all procedures below. They are free functions because the registry
// takes plain procedure pointers, so they can report only through globals or their data pointer.
std::vector<std::string> gRan;
// What clickA answers: 0 lets the click go on to the next procedure, 1 takes it.
int16_t gAnswerA = 0;

int16_t clickA(DVPageView, int32_t, int32_t, int16_t, int16_t, void*)
{
  gRan.push_back("A");
  return gAnswerA;
}
int16_t clickB(DVPageView, int32_t, int32_t, int16_t, int16_t, void*)
{
  gRan.push_back("B");
  return 1;
}
void draw(DVPageView, const DVRect*, void* data)
{
  // The data pointer names the entry, which shows which of several registrations of the same
  // procedure ran.
  gRan.push_back(static_cast<const char*>(data));
}
int16_t key(DVPageView, uint16_t code, int16_t, void*)
{
  gRan.push_back("key " + std::to_string(code));
  return 1;
}
void menu(DUAtom, void*, void*, void* data)
{
  gRan.push_back(static_cast<const char*>(data));
}

// Each test gets its own registry, so no registration survives into the next one. Installing it
// makes the global DVApp calls and YSCurrentPageViewProcs work on this very object.
struct Registry : testing::Test {
  void SetUp() override
  {
    gRan.clear();
    gAnswerA = 0;
    notify.install();
  }
  YSPageViewNotify notify;
};

} // namespace

TEST_F(Registry, ClicksRunInOrderAndStopAtTheFirstHandler)
{
  DVAppRegisterForPageViewClicks(reinterpret_cast<void*>(&clickA), nullptr);
  DVAppRegisterForPageViewClicks(reinterpret_cast<void*>(&clickB), nullptr);
  // clickA answers 0, so clickB is asked too, and its 1 is what makes the result true. In the
  // second round clickA answers 1 and clickB is not reached.
  EXPECT_TRUE(YSCurrentPageViewProcs()->doClick(nullptr, 1, 2, 0, 1));
  EXPECT_EQ(gRan, (std::vector<std::string>{"A", "B"}));

  gRan.clear();
  gAnswerA = 1;
  EXPECT_TRUE(YSCurrentPageViewProcs()->doClick(nullptr, 1, 2, 0, 1));
  EXPECT_EQ(gRan, std::vector<std::string>{"A"});
  // Right clicks keep their own list.
  EXPECT_FALSE(notify.doRightClick(nullptr, 1, 2, 0, 1));
}

TEST_F(Registry, UnregisteringAProcedureRemovesEveryDataValueButDrawingExOnlyThePair)
{
  char one[] = "one", two[] = "two", three[] = "three";
  for (char* data : {one, two, three})
    DVAppRegisterForPageViewClicks(reinterpret_cast<void*>(&clickA), data);
  DVAppRegisterForPageViewClicks(reinterpret_cast<void*>(&clickB), nullptr);
  // Four entries are registered, three for clickA with different data and one for clickB.
  // Unregistering by procedure ignores the data and leaves just clickB.
  DVAppUnregisterForPageViewClicks(reinterpret_cast<void*>(&clickA));
  ASSERT_EQ(notify.procsClick.size(), 1u);
  EXPECT_EQ(notify.procsClick[0].proc, reinterpret_cast<void*>(&clickB));

  DVAppRegisterForPageViewDrawing(reinterpret_cast<void*>(&draw), one);
  DVAppRegisterForPageViewDrawing(reinterpret_cast<void*>(&draw), two);
  // Here the data has to match as well, so the entry with "two" stays and is the only one that
  // draws.
  DVAppUnregisterForPageViewDrawingEx(reinterpret_cast<void*>(&draw), one);
  const DVRect rect{0, 0, 10, 10};
  YSCurrentPageViewProcs()->doDraw(nullptr, &rect);
  EXPECT_EQ(gRan, std::vector<std::string>{"two"});
}

TEST_F(Registry, KeyCodeZeroRunsNothing)
{
  DVAppRegisterForPageViewKeyDown(reinterpret_cast<void*>(&key), nullptr);
  // The registered procedure would answer 1, so false together with an empty list means that it
  // was not called at all.
  EXPECT_FALSE(notify.doKeyDown(nullptr, 0, 0));
  EXPECT_TRUE(gRan.empty());
  EXPECT_TRUE(notify.doKeyDown(nullptr, 13, 0));
  EXPECT_EQ(gRan, std::vector<std::string>{"key 13"});
}

namespace {
// Lets addsB reach the registry that is calling it. It must be set before the click is sent.
YSPageViewNotify* gNotify = nullptr;
int16_t addsB(DVPageView, int32_t, int32_t, int16_t, int16_t, void*)
{
  gRan.push_back("adds B");
  // Adds an entry to the list being walked. A pass that fixed the number of entries at its start
  // would miss clickB.
  gNotify->registerClicks(reinterpret_cast<void*>(&clickB), nullptr);
  // Not taken, so the pass goes on and reaches the entry just added. The true result in the test
  // therefore comes from clickB.
  return 0;
}
} // namespace

TEST_F(Registry, DispatchFollowsChangesMadeDuringThePass)
{
  gNotify = &notify;
  notify.registerClicks(reinterpret_cast<void*>(&addsB), nullptr);
  EXPECT_TRUE(notify.doClick(nullptr, 0, 0, 0, 1));
  EXPECT_EQ(gRan, (std::vector<std::string>{"adds B", "B"}));
}

TEST_F(Registry, MenuAdditionsGoToTheirTypeAndUnknownTypesAreDropped)
{
  char page[] = "page", tag[] = "tag", other[] = "other";
  DVAppRegisterForContextMenuAddition(DUAtomFromString("Page"), reinterpret_cast<void*>(&menu),
                                      page);
  DVAppRegisterForContextMenuAddition(DUAtomFromString("Tag"), reinterpret_cast<void*>(&menu), tag);
  DVAppRegisterForContextMenuAddition(DUAtomFromString("NoSuchMenu"),
                                      reinterpret_cast<void*>(&menu), other);
  DVAppAddContextMenu(DUAtomFromString("Tag"), nullptr, nullptr);
  DVAppAddContextMenu(DUAtomFromString("Page"), nullptr, nullptr);
  DVAppAddContextMenu(DUAtomFromString("NoSuchMenu"), nullptr, nullptr);
  DVAppAddContextMenu(DUAtomFromString("Image"), nullptr, nullptr);
  // The order is that of the add calls, not of the registrations. "NoSuchMenu" stays silent
  // although a procedure was given for it, and "Image" because none was.
  EXPECT_EQ(gRan, (std::vector<std::string>{"tag", "page"}));
}
