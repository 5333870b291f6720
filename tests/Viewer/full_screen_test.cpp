/*
 * Sends keys, wheel turns and right clicks to the full-screen handlers of a fake page view and
 * reads the effect from its layout and scroll records. A handler's result tells whether it used
 * the event. Preference 30 switches looping on and preference 58 lets a right click turn back.
 * Both belong to the application, so the fixture saves them before a test and restores them
 * afterwards.
 */
#include "DVAPI/DVFullScreenNav.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSGlobalData.h"
#include "FakePageView.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace viewer_test;

namespace {

class FullScreen : public testing::Test {
protected:
  void SetUp() override
  {
    savedLoop_ = DVAppGetPreference(30);
    savedClick_ = DVAppGetPreference(58);
    view.fullScreen = true;
    view.document = fakeDoc(1);
  }
  void TearDown() override
  {
    DVAppSetPreference(30, savedLoop_);
    DVAppSetPreference(58, savedClick_);
    YSGlobalData::destroySharedForTesting();
  }

  FakePageView view;
  intptr_t savedLoop_ = 0, savedClick_ = 0;
};

TEST_F(FullScreen, ArrowKeysTurnPagesAndLoop)
{
  struct Case {
    int16_t mode;
    int64_t pages, from;
    bool loop;
    int16_t key;
    int64_t to;
  };
  // Key 29 goes forward, by two pages in mode 5 and by one in mode 1; key 28 goes back one in
  // both. Looping wraps around the page count: from page 8 in mode 5, 8 + 2 = 10 gives page 0 of
  // 10 pages but page 1 of 9. Without looping, page 9 of 10 stays where it is.
  const Case cases[] = {
      {5, 10, 4, false, 29, 6}, {1, 10, 4, false, 29, 5}, {1, 10, 9, false, 29, 9},
      {1, 10, 9, true, 29, 0},  {5, 10, 8, true, 29, 0},  {5, 9, 8, true, 29, 1},
      {1, 10, 0, false, 28, 0}, {1, 10, 0, true, 28, 9},  {5, 10, 4, false, 28, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from " << c.from << " key " << c.key
                                    << " loop " << c.loop);
    DVAppSetPreference(30, c.loop);
    view.layout.mode = c.mode;
    view.layout.pages = c.pages;
    view.layout.current = c.from;
    // The key counts as used even when the page cannot change.
    EXPECT_TRUE(PageViewPrivate_FullScreenOnKeyDown(view.handle(), c.key, 0));
    EXPECT_EQ(view.layout.current, c.to);
  }
}

TEST_F(FullScreen, OutsideFullScreenNothingIsUsed)
{
  view.fullScreen = false;
  view.layout.current = 3;
  DVAppSetPreference(30, 1);
  // Looping is on and both ends are reached, so full screen being off is the one thing left to
  // refuse the events.
  view.layout.atTop = view.layout.atBottom = true;
  EXPECT_FALSE(PageViewPrivate_FullScreenOnKeyDown(view.handle(), 29, 0));
  EXPECT_FALSE(PageViewPrivate_FullScreenOnMouseWheel(view.handle(), 1.0));
  EXPECT_FALSE(PageViewPrivate_FullScreenOnRButtonDown(view.handle(), 0, 0, 0));
  EXPECT_EQ(view.layout.current, 3);
  view.fullScreen = true;
  // Keys other than the paging ones are declined in full screen too.
  EXPECT_FALSE(PageViewPrivate_FullScreenOnKeyDown(view.handle(), 30, 0));
}

TEST_F(FullScreen, WheelPastEitherEndLoops)
{
  DVAppSetPreference(30, 1);
  view.layout.atTop = true;
  // Turning up at the top of page 0 wraps to the last page, 9.
  EXPECT_TRUE(PageViewPrivate_FullScreenOnMouseWheel(view.handle(), 1.0));
  EXPECT_EQ(view.layout.current, 9);
  EXPECT_EQ(view.layout.pageEndScrolls, std::vector<bool>{false});

  view.layout.atTop = false;
  // Away from the top the wheel is declined, even with looping on.
  EXPECT_FALSE(PageViewPrivate_FullScreenOnMouseWheel(view.handle(), 1.0));
  view.layout.atBottom = true;
  EXPECT_TRUE(PageViewPrivate_FullScreenOnMouseWheel(view.handle(), -1.0));
  EXPECT_EQ(view.layout.current, 0);

  // A single page has nothing to wrap to.
  view.layout.pages = 1;
  view.layout.atTop = true;
  EXPECT_FALSE(PageViewPrivate_FullScreenOnMouseWheel(view.handle(), 1.0));
  DVAppSetPreference(30, 0);
  // The page count is put back to 10 so that the switched-off preference alone explains the
  // refusal.
  view.layout.pages = 10;
  EXPECT_FALSE(PageViewPrivate_FullScreenOnMouseWheel(view.handle(), 1.0));
}

TEST_F(FullScreen, RightClickTurnsBackOnlyWithTheHandTool)
{
  FakeToolDocHost host;
  for (ToolName name : {kHand, kSelectTool}) {
    const _t_DVTool tool = makeTool(name);
    DVAppRegisterTool(&tool);
  }
  DVAppSetPreference(58, 1);
  // No tool has been made active yet, and the click works.
  EXPECT_TRUE(PageViewPrivate_FullScreenOnRButtonDown(view.handle(), 0, 0, 0));
  EXPECT_EQ(view.nextPageScrolls, std::vector<bool>{true});

  DVAppSetPreference(58, 0);
  EXPECT_FALSE(PageViewPrivate_FullScreenOnRButtonDown(view.handle(), 0, 0, 0));
  // Switched on again, so that the refusal below comes from the selection tool and not from the
  // preference.
  DVAppSetPreference(58, 1);
  DVDocSetActiveTool(view.document, DVAppGetToolByName(DUAtomFromString("SelectTool")), 1);
  EXPECT_FALSE(PageViewPrivate_FullScreenOnRButtonDown(view.handle(), 0, 0, 0));
  // The two refused clicks added no scroll to the first one.
  EXPECT_EQ(view.nextPageScrolls.size(), 1u);
}

} // namespace
