// The pane controller: split types, the panes continuing pane 00's picture
// across the dividers, closing panes, the format column and full screen.
#include "PageViewFakes.h"

#include "PageView/YSContentSplitView.h"
#include "PageView/YSContentViewController.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageViewController.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Builds a real controller over a six-page fake document inside a 1000 x 700 host widget, then
// drives its public calls and reads back pane geometry, layout state and visibility. Each test
// starts unsplit and reaches panes through the controller, by index or by pane controller. The
// fake preferences and document are declared before the controller, so they outlive it. On the way
// out the controller is told to close first and destroyed next, while the host still exists.
struct Panes : testing::Test {
  Panes() : doc(uniformPages(6))
  {
    host = std::make_unique<QWidget>();
    auto* box = new QVBoxLayout(host.get());
    // Without margins the controller's view fills the host, which the expectations built on 1000 /
    // 2 and 700 / 2 rely on.
    box->setContentsMargins(0, 0, 0, 0);
    controller = std::make_unique<YSContentViewController>(&doc, &prefs);
    box->addWidget(controller->view());
    host->resize(1000, 700);
    host->show();
    // Showing and laying out are finished by events, so they run here before a test measures a
    // pane.
    QApplication::processEvents();
  }
  ~Panes() override
  {
    controller->onClose();
    controller.reset();
  }
  YSPageLayout& layoutOf(YSPageView* view) { return *view->getPageLayout(); }

  FakePrefs prefs;
  FakeDoc doc;
  std::unique_ptr<QWidget> host;
  std::unique_ptr<YSContentViewController> controller;
};

TEST_F(Panes, VerticalSplitContinuesPaneZeroAcrossTheDivider)
{
  YSPageView* first = controller->pageView();
  YSPageLayout& l0 = layoutOf(first);
  // Mode 3 and zoom type 2 differ from the 1 and 0 expected after the split, so those checks pass
  // only if setSplit itself changes pane 00. Page 2 likewise makes the copied page differ from the
  // first one.
  l0.layoutMode = 3;
  l0.zoomType = 2;
  l0.calcLayout();
  l0.goTo(2);

  controller->setSplit(YSContentViewController::kSplitVertical);
  ASSERT_EQ(controller->getNumPageViews(), 2);
  YSPageView* second = controller->getNthPageView(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(controller->pageViewController01()->pageView(), second);
  // Pane 00 went to single pages at a fixed zoom before the split.
  EXPECT_EQ(l0.getMode(), 1);
  EXPECT_EQ(l0.getZoomType(), 0);

  YSPageLayout& l1 = layoutOf(second);
  EXPECT_EQ(l1.getMode(), 1);
  EXPECT_EQ(l1.currentPage, l0.currentPage);
  EXPECT_EQ(l1.rotate, l0.rotate);
  EXPECT_NEAR(l1.getZoomFactorReal(), l0.getZoomFactorReal(), 1e-4);
  // The second pane looks further right by half the area plus the gap, as
  // far as its document allows.
  const double target = first->clientRect().x() + 1000 / 2.0 + 7;
  // The furthest right the second pane can scroll. With pane 00 at x 0 the target is 0 + 500 + 7 =
  // 507; if the limit were 200, the pane would be expected at 200.
  const double limit = second->frame().width() - second->clientRect().width();
  EXPECT_NEAR(second->clientRect().x(), std::min(target, limit), 1.0);
  EXPECT_NEAR(second->clientRect().y(), first->clientRect().y(), 1.0);
  EXPECT_FALSE(doc.historyLocked) << "the history lock is given back";
  EXPECT_EQ(doc.activeView, first);
}

TEST_F(Panes, SplitTypesAndTheirPanes)
{
  controller->setSplit(YSContentViewController::kSplitHorizontal);
  EXPECT_EQ(controller->getNumPageViews(), 2);
  // Index 1 depends on the split: here it is pane 10, while the vertical split puts pane 01 there.
  EXPECT_EQ(controller->getNthPageView(1), controller->pageViewController10()->pageView());
  EXPECT_EQ(controller->pageViewController01(), nullptr);

  controller->setSplit(YSContentViewController::kSplitQuad);
  EXPECT_EQ(controller->getNumPageViews(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(controller->getNthPageView(i), nullptr) << i;
  // One past the last pane answers null, so callers can probe an index without checking the count
  // first.
  EXPECT_EQ(controller->getNthPageView(4), nullptr);

  // Four panes to the pair above each other keeps 00 and 10.
  YSPageView* kept = controller->getNthPageView(2);
  // Index 2 of the four and index 1 of the pair must be the same view, so pane 10 survives the
  // change and just its index moves.
  controller->setSplit(YSContentViewController::kSplitHorizontal);
  EXPECT_EQ(controller->getNthPageView(1), kept);
  EXPECT_EQ(controller->pageViewController01(), nullptr);
  EXPECT_EQ(controller->pageViewController11(), nullptr);

  controller->setSplit(YSContentViewController::kSplitNone);
  EXPECT_EQ(controller->getNumPageViews(), 1);
  EXPECT_EQ(controller->getNthPageView(1), nullptr);
  EXPECT_EQ(controller->pageView()->parentWidget()->isVisible(), true);
}

TEST_F(Panes, PanesScrollIndependentlyAfterTheSplit)
{
  controller->setSplit(YSContentViewController::kSplitHorizontal);
  YSPageView* top = controller->getNthPageView(0);
  YSPageView* bottom = controller->getNthPageView(1);
  // Taken after the split, because splitting positions the new pane itself. The later comparison
  // is exact: scrolling the top pane may not shift the bottom one at all.
  const double y = bottom->clientRect().y();
  top->scrollPage(false);
  EXPECT_EQ(bottom->clientRect().y(), y);
  // The bounds catch a pane that collapsed as well as one that kept the full height: it must be
  // over 100 and at most 350.
  EXPECT_GT(top->clientRect().height(), 100);
  EXPECT_LE(top->clientRect().height(), 700 / 2.0);
}

TEST_F(Panes, FormatColumnAndArrangeTool)
{
  QWidget panel, arrange;
  EXPECT_FALSE(controller->isFormatPanelShown());
  // Hiding the arrange tool while the column's top holds no panel leaves it.
  controller->setArrangeToolView(&arrange);
  controller->showArrangeToolView(true, false, false);
  EXPECT_TRUE(controller->isFormatPanelShown());
  EXPECT_FALSE(arrange.isHidden());
  controller->showArrangeToolView(false, false, false);
  EXPECT_FALSE(arrange.isHidden());

  // With a panel in the column's top, the same hide call that had no effect above now hides the
  // arrange tool.
  controller->showFormatPanel(&panel);
  controller->showArrangeToolView(false, false, false);
  EXPECT_TRUE(arrange.isHidden());
  controller->hideFormatPanel();
  EXPECT_FALSE(controller->isFormatPanelShown());
  controller->showFormatPanel(&panel);
  EXPECT_TRUE(controller->isFormatPanelShown());
  // A Qt parent deletes its children, which must not happen to widgets on the stack, so both are
  // detached before they go out of scope.
  arrange.setParent(nullptr);
  panel.setParent(nullptr);
}

TEST_F(Panes, FullScreenCollapsesTheSplitAndHidesTheRulers)
{
  FakeDocHosts hosts;
  controller->setSplit(YSContentViewController::kSplitQuad);
  // Switched on beforehand, so that the test can tell restored rulers from rulers that were off
  // all along.
  controller->setRulersVisible(true);
  controller->enterFullScreen();
  EXPECT_TRUE(controller->isDoingFullScreen());
  EXPECT_EQ(controller->getNumPageViews(), 1);
  EXPECT_FALSE(controller->rulersVisible());
  EXPECT_TRUE(controller->pageView()->isDoingFullScreen());
  controller->exitFullScreen();
  EXPECT_TRUE(controller->rulersVisible());
  EXPECT_EQ(controller->getNumPageViews(), 1) << "the split does not come back";
  EXPECT_FALSE(controller->pageView()->isDoingFullScreen());
}

} // namespace
