// The built-in tools inside the page view's event hub: the hand tool lets
// the page view drag the pages, and Ctrl+wheel steps through the tools'
// zoom table.
#include "PageViewFakes.h"

#include "BuildinTool/BuildinTool.h"
#include "DVAPI/YSGlobalData.h"
#include "PageView/YSPageLayout.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin::test;

namespace {

// Sets up the shared application data anew for each test: InitBuildinTool has to run before the
// hand tool can be looked up by name.
struct BuiltinHand : testing::Test {
  BuiltinHand() : h(uniformPages(3))
  {
    YSGlobalData::destroySharedForTesting();
    InitBuildinTool();
    hosts.tool = DVAppGetToolByName(DUAtomFromString("Hand"));
    h.layOut(2, 0, 0.5);
  }
  ~BuiltinHand() override
  {
    // Cleared first, so that hosts does not keep a tool pointer across the teardown of the shared
    // data.
    hosts.tool = nullptr;
    YSGlobalData::destroySharedForTesting();
  }

  ViewHarness h;
  FakeDocHosts hosts;
  FakeInput input;
};

TEST_F(BuiltinHand, DragScrollsThePagesAndAPressClearsTheFocusAnnotation)
{
  ASSERT_NE(hosts.tool, nullptr);
  h.view->focusAnnot = DDAnnot{7, 1};
  input.buttons = Qt::LeftButton;
  const QPointF start = h.pageCentre(0);
  const QRectF before = h.view->clientRect();
  h.press(start);
  EXPECT_FALSE(h.view->getFocusAnnot(nullptr));
  ASSERT_TRUE(h.view->bHandCapturing);
  // Dragging up by 150 pixels takes the page along with the pointer, so the client rectangle goes
  // down the document by the same amount.
  h.move(start + QPointF(0, -150), Qt::LeftButton);
  EXPECT_NEAR(h.view->clientRect().y(), before.y() + 150, 1.0);
  input.buttons = Qt::NoButton;
  h.release(start + QPointF(0, -150));
  EXPECT_FALSE(h.view->bHandCapturing);
}

TEST_F(BuiltinHand, CtrlWheelStepsThroughTheZoomTable)
{
  // Zoom after each wheel step, starting from the fixture's 0.5; each step goes on from the one
  // before.
  const double expected[] = {0.75, 1.0, 0.75, 0.5, 0.25};
  const int deltas[] = {120, 120, -120, -120, -120};
  for (size_t i = 0; i < std::size(deltas); ++i) {
    h.wheel(deltas[i], Qt::ControlModifier);
    EXPECT_NEAR(h.layout().getZoomFactor(), expected[i], 1e-3) << i;
  }
}

} // namespace
