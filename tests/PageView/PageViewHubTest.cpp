// The page view's event hub: the order in which clicks, right clicks and
// the cursor reach registered procedures, the tool and annotation
// handlers; click counting; hand drags and auto-scroll start and stop.
#include "PageViewFakes.h"

#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/YSCommentTooltip.h"
#include "DVAPI/YSDVPrefs.h"
#include "PageView/YSClickCounter.h"
#include "PageView/YSPageLayout.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

using namespace tessarin::test;
using Events = std::vector<std::string>;

namespace {

struct Hub : testing::Test {
  Hub() : h(uniformPages(3))
  {
    h.layOut(2, 0, 0.5);
    gToolAnswers = false;
    gToolRaises = false;
    hosts.tool = &tool;
    gEvents.clear();
  }
  // The preference object is shared by the whole process, so the value goes back to 2 after each
  // test, whatever the test stored there.
  ~Hub() override { YSDVPrefs::shared().nHandClickAction = 2; }

  ViewHarness h;
  FakeDocHosts hosts;
  FakeInput input;
  RecordingProcs procs;
  RecordingAnnots annots;
  _t_DVTool tool = makeRecordingTool("SelectTool");
};

TEST_F(Hub, ClickGoesToProceduresThenToolThenAnnotationUntilOneTakesIt)
{
  // The event list ends at the taker. "annot" and "none" expect the same list because the
  // annotation is last in line: it is asked in both cases, and nobody follows it.
  struct Case {
    const char* taker;
    Events events;
  } cases[] = {
      {"procs", {"procs click 1"}},
      {"tool", {"procs click 1", "tool click 1 page 1"}},
      {"annot", {"procs click 1", "tool click 1 page 1", "annot click 1"}},
      {"none", {"procs click 1", "tool click 1 page 1", "annot click 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taker);
    procs.answer = std::string(c.taker) == "procs";
    gToolAnswers = std::string(c.taker) == "tool";
    annots.answer = std::string(c.taker) == "annot";
    // Page 2 is made logical while the click lands on page 1. The two numbers differ on purpose:
    // the procedure must see 1 during the click, and 2 must be back afterwards.
    h.layout().setLogicalPageNum(2);
    gEvents.clear();
    // The pointer difference is the case's index, so the presses come at 1000, 2000, 3000 and
    // 4000. The gaps keep a press from counting as the second click of the one before, and every
    // expected list starts with count 1.
    h.press(h.pageCentre(1), Qt::LeftButton, 1000 + 1000 * (&c - cases));
    EXPECT_EQ(gEvents, c.events);
    // The hit page was logical for the click only.
    EXPECT_EQ(procs.logicalPageSeen, 1);
    EXPECT_EQ(h.layout().getLogicalPageNum(), 2);
  }
}

TEST_F(Hub, ClickPassesTheDevicePointAndModifiers)
{
  // Two modifiers are held at once so that the flags must be combined: 1 | 4 gives 5.
  input.modifiers = Qt::ShiftModifier | Qt::ControlModifier;
  procs.answer = true;
  const QRectF page = h.layout().getPageRect(1);
  h.press(h.at(page.topLeft() + QPointF(30, 40)));
  // Device space of the hit page at scale 1: points from its corner.
  EXPECT_EQ(procs.lastX, 30);
  EXPECT_EQ(procs.lastY, 40);
  EXPECT_EQ(procs.lastFlags, 1 | 4);
}

TEST_F(Hub, HandlerErrorsCountAsNotHandled)
{
  // Both later handlers raise. The tool's error must not end the chain, so the annotation is still
  // asked, and neither error may escape from the press, or the checks below would not be reached.
  gToolRaises = true;
  annots.raises = true;
  h.press(h.pageCentre(0));
  EXPECT_EQ(gEvents, (Events{"procs click 1", "tool click 1 page 0", "annot click 1"}));
  EXPECT_EQ(h.layout().getLogicalPageNum(), 0);
}

TEST_F(Hub, ClickOutsideEveryPageReachesNobody)
{
  // The organiser's grid leaves a margin around its cells.
  h.layOut(7, 0, 0.1);
  h.press(QPointF(2, 2));
  // Not even the procedures are asked. A right click in the same place differs: it still brings up
  // a menu, as RightClickOrderAndPageMenu shows.
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(Hub, ClickCountsComeFromPressTimesAndDistances)
{
  // The double-click interval comes from the platform, so the late cases are computed from it
  // instead of using a fixed time.
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  struct Case {
    const char* name;
    // Times are added to 5000 and offsets to x = 50. In "third press too far" the presses are at x
    // = 50, 50 and 90, and the count falls from 2 back to 1. In "late after a double" the last gap
    // is the interval plus 100, so a finished double click does not grow into a triple.
    std::vector<std::pair<uint64_t, double>> presses; // time, x offset
    int expected;
  } cases[] = {
      {"three quick presses", {{0, 0}, {100, 0}, {200, 1}}, 3},
      {"second press too late", {{0, 0}, {uint64_t(interval) + 1, 0}}, 1},
      {"third press too far", {{0, 0}, {100, 0}, {200, 40}}, 1},
      {"late after a double", {{0, 0}, {100, 0}, {200 + uint64_t(interval), 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new counter for each case, because the counter remembers the last press and would carry it
    // into the next case.
    YSClickCounter counter;
    int count = 0;
    for (const auto& [time, dx] : c.presses)
      count = counter.press(Qt::LeftButton, QPointF(50 + dx, 50), 5000 + time);
    EXPECT_EQ(count, c.expected);
  }
  YSClickCounter counter;
  // Both presses are at the same point and only 10 apart in time, so the button is the only thing
  // that can reset the count.
  counter.press(Qt::LeftButton, {}, 10);
  EXPECT_EQ(counter.press(Qt::RightButton, {}, 20), 1) << "another button starts again";
}

TEST_F(Hub, TripleClickReachesTheChainWithCountThree)
{
  procs.answer = true;
  const QPointF p = h.pageCentre(0);
  h.press(p, Qt::LeftButton, 1000);
  h.release(p, Qt::LeftButton, 1010);
  // Qt reports the second press of a quick pair as a double-click event and the third as an
  // ordinary press. The count has to run on across both kinds of event.
  h.doubleClick(p, Qt::LeftButton, 1100);
  h.release(p, Qt::LeftButton, 1110);
  h.press(p, Qt::LeftButton, 1200);
  Events clicks;
  // Only the click entries are compared, so other events recorded on the way do not matter. rfind
  // with position 0 tests whether the entry starts with the prefix.
  std::copy_if(gEvents.begin(), gEvents.end(), std::back_inserter(clicks),
               [](const std::string& e) { return e.rfind("procs click", 0) == 0; });
  EXPECT_EQ(clicks, (Events{"procs click 1", "procs click 2", "procs click 3"}));
}

TEST_F(Hub, RightClickOrderAndPageMenu)
{
  // The list is static because the lambda below must convert to a plain function pointer and so
  // cannot capture a local. It outlives the test, hence the clear.
  static Events popups;
  popups.clear();
  const DVMenuPopUpProc previous =
      DVPageViewSetMenuPopUpProc([](void*, int16_t, int16_t, DUBool, int32_t) -> void* {
        popups.push_back("popup");
        return nullptr;
      });
  h.press(h.pageCentre(1), Qt::RightButton);
  // Nobody takes the right click, so after the three handlers the page's own menu is fetched,
  // popped up once and released.
  EXPECT_EQ(gEvents, (Events{"procs right 1", "tool right 1", "annot right 1", "page menu",
                             "release menu"}));
  EXPECT_EQ(popups.size(), 1u);

  // Outside every page: a menu of the "Page" additions only.
  h.layOut(7, 0, 0.1);
  gEvents.clear();
  h.press(QPointF(2, 2), Qt::RightButton, 5000);
  EXPECT_EQ(gEvents, (Events{"new menu PagePopup", "additions Page", "release menu"}));
  // popups was not cleared in between, so 2 means one more popup for this menu.
  EXPECT_EQ(popups.size(), 2u);
  // The pop-up procedure is global, so the previous one is put back for the tests that follow.
  DVPageViewSetMenuPopUpProc(previous);
}

TEST_F(Hub, CursorGoesToProceduresToolThenAnnotation)
{
  // The test sends only moves, so the flag for the mouse being inside the view is set by hand.
  h.view->bMouseEntered = true;
  h.move(h.pageCentre(0), Qt::NoButton);
  EXPECT_EQ(gEvents, (Events{"procs cursor", "tool cursor", "annot cursor"}));

  // An annotation that sets the cursor becomes the cursor annotation; the
  // handler hears when the mouse leaves it.
  annots.answer = true;
  gEvents.clear();
  h.move(h.pageCentre(0), Qt::NoButton);
  EXPECT_EQ(h.view->cursorAnnot.a, 7u);
  EXPECT_EQ(gEvents.back(), "annot enter");
  // Now the tool takes the cursor. The annotation is no longer asked, so "annot cursor" is missing
  // from the list, but it must still hear that the mouse left it.
  annots.answer = false;
  gToolAnswers = true;
  gEvents.clear();
  h.move(h.pageCentre(0), Qt::NoButton);
  EXPECT_EQ(gEvents, (Events{"procs cursor", "tool cursor", "annot exit"}));
  EXPECT_EQ(h.view->cursorAnnot.a, 0u);
}

TEST_F(Hub, HandDragMovesTheViewAndAClickWithoutMovingDeselects)
{
  _t_DVTool hand = makeRecordingTool("Hand");
  hosts.tool = &hand;
  input.buttons = Qt::LeftButton;
  const QPointF start = h.pageCentre(1);
  const QRectF before = h.view->clientRect();

  h.press(start);
  ASSERT_TRUE(h.view->bHandCapturing);
  // Under half a point in both directions: nothing moves.
  h.move(start + QPointF(0.4, -0.4), Qt::LeftButton);
  EXPECT_FALSE(h.view->bHandMoved);
  EXPECT_EQ(h.view->clientRect(), before);
  // Dragging up by 120 points shows the document 120 points further down.
  h.move(start + QPointF(0, -120), Qt::LeftButton);
  EXPECT_TRUE(h.view->bHandMoved);
  EXPECT_NEAR(h.view->clientRect().y(), before.y() + 120, 1.0);
  h.release(start + QPointF(0, -120));
  EXPECT_FALSE(h.view->bHandCapturing);
  // The drag moved the view, so the release is not treated as a click and the selection stays. The
  // press and release at one point below is the opposite case.
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "clear selection highlight"), 0);

  gEvents.clear();
  h.press(start, Qt::LeftButton, 9000);
  h.release(start, Qt::LeftButton, 9010);
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "clear selection highlight"), 1);
}

TEST_F(Hub, HandDoubleClickStartsAutoScrollOnlyAfterTheViewSettled)
{
  _t_DVTool hand = makeRecordingTool("Hand");
  hosts.tool = &hand;
  YSDVPrefs::shared().nHandClickAction = 2;
  h.layOut(1, 0, 0.5);
  const QPointF p = h.pageCentre(0);

  // Shown just now: nothing.
  h.view->timeShown = 1e18;
  h.press(p, Qt::LeftButton, 1000);
  h.doubleClick(p, Qt::LeftButton, 1100);
  EXPECT_FALSE(h.view->bHandScrolling);
  EXPECT_EQ(h.layout().getMode(), 1);

  // Later, in single-page mode: continuous layout, scrolling down.
  h.view->timeShown = 0;
  // 5000 is far from the presses around 1000, so this pair starts a new double click.
  h.press(p, Qt::LeftButton, 5000);
  h.doubleClick(p, Qt::LeftButton, 5100);
  EXPECT_EQ(h.layout().getMode(), 2);
  EXPECT_TRUE(h.view->bHandScrolling);
  EXPECT_TRUE(h.view->bHandScrollDown);

  // Any press only stops it, for both buttons.
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    // Scrolling is started again in each round, because the press of the previous round stopped
    // it.
    h.view->startScrollTimer();
    gEvents.clear();
    h.press(h.pageCentre(0), button, 20000 + 5000 * int(button));
    EXPECT_FALSE(h.view->bHandScrolling);
    // The press is used up by the stop: no handler hears it, and the right button brings up no
    // menu.
    EXPECT_TRUE(gEvents.empty());
  }

  // Control held at the click scrolls up.
  input.modifiers = Qt::MetaModifier;
  h.press(p, Qt::LeftButton, 60000);
  h.doubleClick(p, Qt::LeftButton, 60100);
  EXPECT_TRUE(h.view->bHandScrolling);
  EXPECT_FALSE(h.view->bHandScrollDown);
  // Stopping leaves the smooth operation: what was drawn fast is redrawn.
  h.view->addBlurryRect(QRectF(0, 0, 40, 40));
  h.view->killScrollTimer();
  EXPECT_TRUE(h.view->blurryRects().empty());
}

// Counts what the comment tooltip is told.
struct CountingTooltip final : YSCommentTooltip {
  void show(const QString&, const QString&, const QString&, int32_t, QPoint) override {}
  void hide() override { ++hides; }
  int hides = 0;
};

TEST_F(Hub, ClosingTheViewHidesTheCommentTooltip)
{
  CountingTooltip tooltip;
  YSCommentTooltip* previous = YSInstallCommentTooltip(&tooltip);
  h.view->willClose();
  // The tooltip lives on this test's stack, so the previous one must be back before the test ends.
  // The fixture's view is torn down after that and must not reach a dead object.
  YSInstallCommentTooltip(previous);
  EXPECT_EQ(tooltip.hides, 1);
}

} // namespace
