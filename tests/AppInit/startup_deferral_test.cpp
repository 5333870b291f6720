// Work held back while a launch brings up a document's first page: the
// queue's order and release, and the start tab built without its lists
// until then.
#include "Common/StartupDeferral.h"
#include "UIStartView/YStartRecentViewController.h"
#include "UIStartView/YStartViewController.h"
#include "UIStartView/YViewWithBackgroundColor.h"
#include "UIToolbar/YSPageNavigationControl.h"

#include <QApplication>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace app_init_test {
namespace {

// Walks StartupDeferral through its cycle of expectFirstPage, release and one event-loop turn,
// first with bare closures, then with the start tab and the page arrows as its clients. A client
// test arms the deferral before it builds its object, checks that the held part is absent, then
// releases and processes events to see it appear. The deferral is reached through static calls and
// so is shared by the tests of one process: without the flush, a test that stopped at a failed
// assertion would leave the next one still pending.
class StartupDeferralTest : public ::testing::Test {
protected:
  // Whatever a test leaves queued runs, and deferral ends.
  void TearDown() override { StartupDeferral::flush(); }
};

TEST_F(StartupDeferralTest, HeldWorkRunsInOrderOneTurnAfterRelease)
{
  std::vector<int> ran;
  StartupDeferral::defer([&] { ran.push_back(0); });
  EXPECT_EQ(ran, std::vector<int>({0})) << "without a launch page the work runs at once";

  StartupDeferral::expectFirstPage();
  ASSERT_TRUE(StartupDeferral::pending());
  StartupDeferral::defer([&] { ran.push_back(1); });
  StartupDeferral::defer([&] {
    ran.push_back(2);
    // Deferred while running: no longer held.
    StartupDeferral::defer([&] { ran.push_back(3); });
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, std::vector<int>({0})) << "held until page 1 shows";

  StartupDeferral::release();
  EXPECT_EQ(ran, std::vector<int>({0})) << "not inside the paint that shows page 1";
  QCoreApplication::processEvents();
  // 3 was queued by 2 while the queue was running, and the single processEvents call above is
  // enough for it to run too, behind 1 and 2.
  EXPECT_EQ(ran, std::vector<int>({0, 1, 2, 3}));
  EXPECT_FALSE(StartupDeferral::pending());
}

TEST_F(StartupDeferralTest, StartTabGetsItsListsAfterThePage)
{
  StartupDeferral::expectFirstPage();
  YStartViewController start;
  ASSERT_NE(start.view(), nullptr);
  start.view()->resize(900, 600);
  // Shown while the lists are still missing, because Qt leaves a child hidden when it is added to
  // a parent already on screen, until something shows it. The visibility checks below cover that
  // case.
  start.view()->show();
  EXPECT_EQ(start.entryTableView(), nullptr);
  EXPECT_EQ(start.recentController(), nullptr);

  StartupDeferral::release();
  QCoreApplication::processEvents();
  ASSERT_NE(start.entryTableView(), nullptr);
  ASSERT_NE(start.recentController(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(start.entryTableView()->isVisible()) << "shown in the start tab already on screen";
  EXPECT_TRUE(start.recentController()->isVisible());
  EXPECT_EQ(start.entryTableView()->parentWidget(), start.leftView());
  EXPECT_EQ(start.entryTabView()->currentWidget(), start.recentController());
  EXPECT_EQ(start.entryTypeFromRow(start.entryTableView()->currentIndex().row()),
            YStartViewController::RecentEntry);
}

TEST_F(StartupDeferralTest, PageArrowsGetTheirIconsAfterThePage)
{
  StartupDeferral::expectFirstPage();
  YSPageNavigationControl control(22);
  const QList<QToolButton*> arrows = control.findChildren<QToolButton*>();
  // Stops here on any other count: with an empty list both loops below would pass without checking
  // an arrow.
  ASSERT_EQ(arrows.size(), 2);
  for (QToolButton* arrow : arrows)
    EXPECT_TRUE(arrow->icon().isNull()) << "no icon theme read before page 1";

  StartupDeferral::release();
  QCoreApplication::processEvents();
  for (QToolButton* arrow : arrows)
    EXPECT_FALSE(arrow->icon().isNull());
}

} // namespace
} // namespace app_init_test
