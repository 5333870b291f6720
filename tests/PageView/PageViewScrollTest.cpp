// Scrolling commands, the wheel, auto-scroll speeds and the full-screen
// wrap of the next-page command.
#include "PageViewFakes.h"
#include "common/RecordedAlerts.h"

#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "PageView/YSAutoScrollSpeed.h"
#include "PageView/YSPageLayout.h"

#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

TEST(PageViewScroll, PageScrollsOverlapAndStopAtTheEnd)
{
  ViewHarness h(uniformPages(4));
  h.layOut(2, 0, 1.0);
  const double frameH = h.view->frame().height();
  // The document must be more than two views high, or the first page scroll would be cut short at
  // the end and the exact position below would not hold.
  ASSERT_GT(frameH, 1200);

  h.view->scrollPage(false);
  // The view is 600 high and a page scroll keeps an overlap of 0.1, so the top moves from 0 to
  // 599.9.
  EXPECT_DOUBLE_EQ(h.view->clientRect().y(), 600 - 0.1);
  h.view->scrollPage(true);
  EXPECT_DOUBLE_EQ(h.view->clientRect().y(), 0);

  // Far more scrolls than the four pages need. The surplus ones must stay at the end and not run
  // past it.
  for (int i = 0; i < 20; ++i)
    h.view->scrollPage(false);
  EXPECT_DOUBLE_EQ(h.view->clientRect().bottom(), frameH);
  // The result tells whether anything moved, so it is false when the view is already at the end.
  EXPECT_FALSE(h.view->scrollToEndOfDocument());

  EXPECT_TRUE(h.view->scrollToBeginningOfDocument());
  EXPECT_DOUBLE_EQ(h.view->clientRect().y(), 0);
  EXPECT_FALSE(h.view->scrollToBeginningOfDocument()) << "already at the top";
  EXPECT_TRUE(h.view->scrollToEndOfDocument());
  EXPECT_DOUBLE_EQ(h.view->clientRect().bottom(), frameH);

  h.view->scrollToBeginningOfDocument();
  h.view->scrollLineVert(false);
  EXPECT_DOUBLE_EQ(h.view->clientRect().y(), h.view->lineScroll());
  h.view->scrollLineVert(true);
  EXPECT_DOUBLE_EQ(h.view->clientRect().y(), 0);
}

TEST(PageViewScroll, ScrollingTellsTheLayoutWhichPageIsCurrent)
{
  ViewHarness h(uniformPages(4));
  h.layOut(2, 0, 1.0);
  EXPECT_EQ(h.layout().currentPage, 0);
  // Only the position is changed here. The layout has to learn the current page from the scrolling
  // itself.
  h.view->scrollPoint(QPointF(0, h.layout().getPageRect(2).top()));
  EXPECT_EQ(h.layout().currentPage, 2);
}

TEST(PageViewScroll, WheelScrollsAndCommandWheelZooms)
{
  ViewHarness h(uniformPages(4));
  h.layOut(2, 0, 1.0);
  // 120 is one notch of an ordinary wheel in Qt, and a negative value turns it towards the user.
  h.wheel(-120);
  const double y = h.view->clientRect().y();
  EXPECT_GT(y, 0) << "a notch down shows more of the document below";
  h.wheel(120);
  EXPECT_LT(h.view->clientRect().y(), y);

  const double zoom = h.layout().getZoomFactorReal();
  h.wheel(0, Qt::ControlModifier);
  EXPECT_EQ(h.layout().getZoomFactorReal(), zoom) << "no delta, no zoom";
  h.wheel(120, Qt::ControlModifier);
  EXPECT_GT(h.layout().getZoomFactorReal(), zoom);
  // One notch in came before, so it takes two notches out to end below the starting zoom.
  h.wheel(-120, Qt::ControlModifier);
  h.wheel(-120, Qt::ControlModifier);
  EXPECT_LT(h.layout().getZoomFactorReal(), zoom);
}

TEST(PageViewScroll, AutoScrollSpeedsAndRepair)
{
  // A reference to the preference itself: assigning to it sets the stored step, and reading it
  // later shows whether the calls repaired it.
  int32_t& step = YSDVPrefs::shared().nScrollStep;
  // Valid steps run from 0 to 9. The stored 12 and -1 are reset to 4 and then give the values of
  // 4. Points divided by interval rise with the step: 12.5 for 0, 200 for 4, 400 for 5 and 2400
  // for 9.
  struct Case {
    int32_t stored;
    double interval;
    int32_t points;
    int32_t after;
  } cases[] = {{0, 0.08, 1, 0},   {4, 0.01, 2, 4},  {5, 0.01, 4, 5},
               {9, 0.08, 192, 9}, {12, 0.01, 2, 4}, {-1, 0.01, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    step = c.stored;
    EXPECT_DOUBLE_EQ(GetAutoScrollInterval(), c.interval);
    EXPECT_EQ(GetAutoScrollStep(), c.points);
    EXPECT_EQ(step, c.after);
  }
  step = 4;
}

TEST(PageViewScroll, AutoScrollTicksByItsStepAndStopsAtTheEnds)
{
  ViewHarness h(uniformPages(3));
  h.layOut(2, 0, 1.0);
  // Step 9 moves 192 points a tick, so few ticks are needed to cross the document.
  YSDVPrefs::shared().nScrollStep = 9;
  h.view->bHandScrollDown = true;
  h.view->startScrollTimer();
  ASSERT_TRUE(h.view->bHandScrolling);
  // The tick is called directly, so the test does not wait for the timer and knows exactly how
  // many ticks have passed.
  h.view->scrollTimerMethod();
  EXPECT_DOUBLE_EQ(h.view->clientRect().y(), 192);
  // The limit of 100 ends the loop even if the scrolling does not stop by itself; the check after
  // it then fails instead of hanging.
  for (int i = 0; i < 100 && h.view->bHandScrolling; ++i)
    h.view->scrollTimerMethod();
  EXPECT_FALSE(h.view->bHandScrolling) << "stops by itself at the bottom";
  EXPECT_DOUBLE_EQ(h.view->clientRect().bottom(), h.view->frame().height());

  h.view->bHandScrollDown = false;
  h.view->startScrollTimer();
  for (int i = 0; i < 100 && h.view->bHandScrolling; ++i)
    h.view->scrollTimerMethod();
  EXPECT_FALSE(h.view->bHandScrolling);
  EXPECT_DOUBLE_EQ(h.view->clientRect().y(), 0);
  YSDVPrefs::shared().nScrollStep = 4;
}

// A frame list whose one frame is in full screen.
class FullScreenFrames : public DVFrameList, public DVFrame {
public:
  explicit FullScreenFrames(QWidget* window) : window_(window)
  {
    // The frame list is global, so the previous one is kept and put back by the destructor.
    previous_ = DVInstallFrameList(this);
  }
  ~FullScreenFrames() override { DVInstallFrameList(previous_); }
  // The object is both the list and its only frame. The interface wants a non-const frame from a
  // const method, hence the cast.
  DVFrame* activeFrame() const override { return const_cast<FullScreenFrames*>(this); }
  std::vector<DVFrame*> frames() const override { return {activeFrame()}; }
  QWidget* window() const override { return window_; }
  DVDoc currentDocument() const override { return nullptr; }
  int32_t numDocs() const override { return 1; }
  int32_t numTabs() const override { return 1; }
  DVDoc documentAt(int32_t) const override { return nullptr; }
  bool isDoingFullScreen() const override { return true; }
  void togglePDFFullScreen() override {}
  void syncExitFullScreen() override {}
  void closeCurrentTab() override {}

private:
  QWidget* window_;
  DVFrameList* previous_;
};

TEST(PageViewScroll, NextPageStepsTwoInTwoColumnsAndScrollsOutsideFullScreen)
{
  ViewHarness h(uniformPages(6));
  h.layOut(3, 0, 1.0);
  // Pages count from 0, so pages 4 and 5 form the last row of the two-column layout. Either may be
  // reported as current, which is why the check below accepts 4 or more.
  h.view->scrollPoint(QPointF(0, h.layout().getPageRect(4).top()));
  ASSERT_GE(h.layout().currentPage, 4);
  const double y = h.view->clientRect().y();
  // Page 6 is past the end; outside full screen it still scrolls a screen.
  h.view->scrollToNextPage(false);
  EXPECT_GT(h.view->clientRect().y(), y);
}

TEST(PageViewScroll, FullScreenNextPageWrapsOnlyWithTheLoopPreference)
{
  ViewHarness h(uniformPages(3), 800, 600);
  // Declared after the harness, so it is destroyed first and the frame list no longer refers to
  // the host window when that goes away.
  FullScreenFrames frames(h.host.get());
  // Single pages that fit the screen.
  h.layOut(1, 0, 0.5);
  h.layout().goTo(2);
  ASSERT_EQ(h.layout().currentPage, 2);

  // Preference 30 is the one that switches the loop on and off. It is global, so the test sets it
  // in both directions and leaves it at 0.
  DVAppSetPreference(30, 0);
  h.view->scrollToNextPage(false);
  EXPECT_EQ(h.layout().currentPage, 2) << "without the loop nothing happens";

  DVAppSetPreference(30, 1);
  h.view->scrollToNextPage(false);
  EXPECT_EQ(h.layout().currentPage, 0);
  // The wrap works backwards as well: from page 0 the previous page is the last one.
  h.view->scrollToNextPage(true);
  EXPECT_EQ(h.layout().currentPage, 2);
  DVAppSetPreference(30, 0);
}

TEST(PageViewScroll, FullScreenNextPageScrollsToTheEndBeforeWrapping)
{
  // A tall last page that does not fit.
  ViewHarness h({{612, 792}, {612, 3000}}, 800, 600);
  FullScreenFrames frames(h.host.get());
  h.layOut(2, 0, 1.0);
  h.layout().goTo(1);
  DVAppSetPreference(30, 1);
  const double y = h.view->clientRect().y();
  // The last page is 3000 high in a view of 600. This call stays on page 1 but brings its end into
  // view; only the next call has nothing left to scroll and wraps to page 0.
  h.view->scrollToNextPage(false);
  EXPECT_EQ(h.layout().currentPage, 1);
  EXPECT_GT(h.view->clientRect().y(), y);
  EXPECT_DOUBLE_EQ(h.view->clientRect().bottom(), h.view->frame().height());
  h.view->scrollToNextPage(false);
  EXPECT_EQ(h.layout().currentPage, 0);
  DVAppSetPreference(30, 0);
}

// Mode 1 with pages taller than the view: a press in the real scroll bar's
// page-down area first brings the end of the page into view; the knob is
// told apart from it.
TEST(PageViewScroll, ThePageDownAreaOfTheScrollBarFirstReachesTheEndOfThePage)
{
  ViewHarness h(uniformPages(3));
  h.layOut(1, 0, 1.0);
  // The bar must be shown whatever the platform's habits, since the test presses on it with the
  // mouse.
  h.view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Lets the pending layout work run, so that the bar has its real size and range before points on
  // it are computed.
  QApplication::processEvents();
  QScrollBar* bar = h.view->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  ASSERT_EQ(h.view->clientRect().y(), 0);
  const int x = bar->width() / 2;
  // The view is at the top, so the knob sits at the upper end of the bar: a tenth of the height
  // falls on it, and four fifths falls below it.
  const QPoint pageDownArea(x, bar->height() * 4 / 5);
  const QPoint knob(x, bar->height() / 10);

  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, knob);
  // The hit part is 2 on the knob and 3 in the page-down area, and it returns to 0 on release.
  // Pressing the knob without dragging must not scroll.
  EXPECT_EQ(h.view->verticalScrollerHitPart(), 2);
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, knob);
  EXPECT_EQ(h.view->clientRect().y(), 0);

  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, pageDownArea);
  EXPECT_EQ(h.view->verticalScrollerHitPart(), 3);
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, pageDownArea);
  EXPECT_EQ(h.view->verticalScrollerHitPart(), 0);
  EXPECT_EQ(h.layout().currentPage, 0) << "the end of the page first";
  EXPECT_EQ(h.view->clientRect().y(), 810 - 600) << "the end of the page's 810-high screen";

  // The end of the page is in view now, so the same press moves on to the next page.
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, pageDownArea);
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, pageDownArea);
  EXPECT_EQ(h.layout().currentPage, 1);
}

using tessarin::test::RecordedAlerts;

// Entries whose page-view work is not built yet say so instead of
// answering as if it were done.
// The organiser answers its selection: no placeholder note any more.
TEST(PageViewPlaceholders, SelectedPagesAnswerWithoutANote)
{
  ViewHarness h(uniformPages(2));
  h.layOut(7, 0, 1.0);
  // Collects the alerts raised from here on, so an empty list at the end means that the call
  // raised none.
  RecordedAlerts alerts;
  const DVPageView view = h.view->handle();
  int32_t pages[2] = {};
  // Nothing has been selected in the new organiser layout, so the count is 0. The 2 is the room in
  // the array.
  EXPECT_EQ(DVPageViewGetSelectedPages(view, pages, 2), 0);
  EXPECT_TRUE(alerts.messages.isEmpty());
}

} // namespace
