// Full screen on a test clock (the page-advance and cursor timers, the view
// kept and restored), the delayed destination, the floating navigation bar,
// and applying a view-history entry to a real page view.
#include "PageViewFakes.h"

#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DocCore/YSDocViewState.h"
#include "Document/YSDoc.h"
#include "Document/YSViewDest.h"
#include "PageView/YSNavigationBarView.h"
#include "PageView/YSPageLayout.h"
#include "common/FakeTimerSource.h"
#include "common/TestEnv.h"
#include "engine/Fixtures.h"

#include <folvane/du.h>
#include <folvane/folvane.h>

#include <QApplication>
#include <QEnterEvent>
#include <QVBoxLayout>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Sets viewer preferences for one test and puts the old values back.
class PrefScope {
public:
  void set(int32_t number, intptr_t value)
  {
    // The old value is read before the new one is written. A number set twice is saved twice.
    saved_.emplace_back(number, DVAppGetPreference(number));
    DVAppSetPreference(number, value);
  }
  ~PrefScope()
  {
    // Newest first, so that the oldest value is written last: a preference at 0 that was set to 1
    // and then 2 goes back to 1, then to 0.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      DVAppSetPreference(it->first, it->second);
  }

private:
  std::vector<std::pair<int32_t, intptr_t>> saved_;
};

TEST(FullScreen, TheAdvanceDelayIsOneToSixtySecondsElseFive)
{
  const struct {
    intptr_t delay;
    double interval;
  } cases[] = {{0, 5}, {61, 5}, {60, 60}, {1, 1}};
  // 1 and 60 are the accepted limits and keep their value, while 0 and 61 lie just outside and
  // fall back to 5. For 61 the page must still be 0 at 4.99 seconds and 1 at 5.
  for (const auto& c : cases) {
    // Declared before the harness, so it is in place when the view starts its timers and is
    // destroyed after the view.
    FakeTimerSource timers;
    PrefScope prefs;
    prefs.set(kDVPrefFullScreenUseTimer, 1);
    prefs.set(kDVPrefFullScreenDelay, c.delay);
    ViewHarness h(uniformPages(3));
    h.layOut(2, 0, 1.0);
    h.view->enterFullScreen();
    EXPECT_EQ(h.view->fullScreenTimerInterval(), c.interval) << c.delay;
    timers.advance(c.interval - 0.01);
    EXPECT_EQ(h.layout().currentPage, 0) << c.delay;
    timers.advance(0.01);
    EXPECT_EQ(h.layout().currentPage, 1) << c.delay;
    h.view->exitFullScreen();
    EXPECT_FALSE(h.view->fullScreenTimerActive());
  }
}

TEST(FullScreen, TheLastPageLoopsOnlyWithTheLoopPreference)
{
  FakeTimerSource timers;
  PrefScope prefs;
  prefs.set(kDVPrefFullScreenUseTimer, 1);
  prefs.set(kDVPrefFullScreenDelay, 2);
  prefs.set(kDVPrefFullScreenLoop, 0);
  ViewHarness h(uniformPages(2));
  h.layOut(1, 1);
  h.view->enterFullScreen();
  timers.advance(2);
  ASSERT_EQ(h.layout().currentPage, 1);
  // The timer keeps running on the last page without moving, which is why switching the loop on
  // takes effect at the next turn: page 1 at 2 seconds, still 1 at 4, back to 0 at 6.
  timers.advance(2);
  EXPECT_EQ(h.layout().currentPage, 1);
  // Set directly, but still put back at the end, since the scope saved the old value when this
  // preference was first set above.
  DVAppSetPreference(kDVPrefFullScreenLoop, 1);
  timers.advance(2);
  EXPECT_EQ(h.layout().currentPage, 0);
  // Turning the timer preference off stops the timer at its next turn.
  DVAppSetPreference(kDVPrefFullScreenUseTimer, 0);
  timers.advance(2);
  EXPECT_FALSE(h.view->fullScreenTimerActive());
  h.view->exitFullScreen();
}

TEST(FullScreen, TheCursorHidesThreeSecondsAfterTheLastMove)
{
  FakeTimerSource timers;
  PrefScope prefs;
  // With page advance off, the cursor timer is the only full-screen timer, and the pending count
  // at the end speaks for it alone.
  prefs.set(kDVPrefFullScreenUseTimer, 0);
  prefs.set(kDVPrefFullScreenCursor, 1);
  ViewHarness h(uniformPages(2));
  h.layOut(2, 0, 1.0);
  h.view->updateFullScreenCursor();
  timers.advance(10);
  EXPECT_FALSE(h.view->cursorHidden()) << "only in full screen";

  h.view->enterFullScreen();
  h.view->updateFullScreenCursor();
  timers.advance(2.9);
  EXPECT_FALSE(h.view->cursorHidden());
  timers.advance(0.1);
  EXPECT_TRUE(h.view->cursorHidden());
  // Stands for a pointer move: it shows the cursor and starts the three seconds anew, so leaving
  // full screen right after has a running timer to cancel.
  h.view->updateFullScreenCursor();
  EXPECT_FALSE(h.view->cursorHidden()) << "a move shows it";
  h.view->exitFullScreen();
  EXPECT_EQ(timers.pending(), 0u);
}

TEST(FullScreen, LeavingRestoresTheLayoutZoomTypeAndFactorExactly)
{
  FakeTimerSource timers;
  ViewHarness h(uniformPages(4));
  h.layOut(3, 0, 1.37);
  // Read back from the layout, so the comparison is with the factor actually in force before full
  // screen and not with the literal passed in.
  const double zoom = h.layout().getZoomFactor();
  h.view->enterFullScreen();
  EXPECT_EQ(h.layout().getMode(), 1);
  EXPECT_EQ(h.layout().getZoomType(), 1);
  h.view->exitFullScreen();
  EXPECT_EQ(h.layout().getMode(), 3);
  EXPECT_EQ(h.layout().getZoomType(), 0);
  EXPECT_DOUBLE_EQ(h.layout().getZoomFactor(), zoom);

  // From single pages at fit page nothing changes either way.
  h.layOut(1, 1);
  const double fitZoom = h.layout().getZoomFactor();
  h.view->enterFullScreen();
  h.view->exitFullScreen();
  EXPECT_EQ(h.layout().getMode(), 1);
  EXPECT_EQ(h.layout().getZoomType(), 1);
  EXPECT_DOUBLE_EQ(h.layout().getZoomFactor(), fitZoom);
}

std::vector<std::string> gResolved;

// Stands in for the name lookup and only logs the name. The length is needed because the bytes
// carry no terminating zero.
DDViewDest recordName(DDDoc, const char* name, int32_t length)
{
  gResolved.emplace_back(name, size_t(length));
  return DDViewDest{};
}

// A named destination as a caller builds it: the name in engine memory.
_t_DVDestInfo namedDest(const char* name)
{
  _t_DVDestInfo info{};
  info.size = sizeof info;
  info.nameLength = int32_t(std::strlen(name));
  // Exactly nameLength bytes, 5 for "first", with no room for a terminator. They come from the
  // engine's allocator because DVDestInfoDestroy later disposes of the structure.
  info.namedDest = static_cast<char*>(DUmalloc(size_t(info.nameLength)));
  std::memcpy(info.namedDest, name, size_t(info.nameLength));
  return info;
}

TEST(DelayedDestination, OnlyTheLastOfTwoCloseDestinationsAppliesOnceAfterItsCallerFreedIt)
{
  FakeTimerSource timers;
  gResolved.clear();
  const DVNamedDestResolveProc previous = DVPageViewSetNamedDestResolver(&recordName);
  ViewHarness h(uniformPages(2));
  // The second request comes 0.01 seconds after the first, while that one is still waiting, and
  // takes its place; the log then holds one name instead of two.
  for (const char* name : {"first", "second"}) {
    _t_DVDestInfo info = namedDest(name);
    DVPageViewDelayUseDestInfo(h.view->handle(), &info);
    // The caller's bytes go at once.
    std::memset(info.namedDest, 'x', size_t(info.nameLength));
    DVDestInfoDestroy(&info);
    timers.advance(0.01);
  }
  timers.advance(0.1);
  EXPECT_EQ(gResolved, std::vector<std::string>{"second"});

  _t_DVDestInfo info = namedDest("cancelled");
  DVPageViewDelayUseDestInfo(h.view->handle(), &info);
  DVDestInfoDestroy(&info);
  // Withdrawn before any time passes, so the log keeps its single entry.
  DVPageViewCancelUseDestInfo(h.view->handle());
  timers.advance(0.1);
  EXPECT_EQ(gResolved.size(), 1u);
  DVPageViewSetNamedDestResolver(previous);
}

void enter(QWidget* bar, QPointF at)
{
  // The same point serves as local and scene position. sendEvent delivers at once, so the bar has
  // reacted by the time this returns.
  QEnterEvent event(at, at, bar->mapToGlobal(at));
  QApplication::sendEvent(bar, &event);
}

void leave(QWidget* bar)
{
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(bar, &event);
}

TEST(NavigationBar, FadesAfterShowingAndAfterThePointerLeaves)
{
  FakeTimerSource timers;
  QWidget area;
  area.resize(600, 400);
  auto* bar = new YSNavigationBarView;
  EXPECT_TRUE(bar->buttons().isEmpty()) << "no full-screen buttons are registered";
  bar->resize(200, 50);
  // Being put into a parent starts the three-second delay, checked just before and just at its
  // end. The checks read the opacity the bar is heading for, so they need not wait for an
  // animation.
  bar->setParent(&area);
  EXPECT_TRUE(bar->hasDelayHideTimer());
  timers.advance(2.9);
  EXPECT_EQ(bar->targetOpacity(), 1.0);
  timers.advance(0.1);
  EXPECT_EQ(bar->targetOpacity(), 0.0);
  EXPECT_FALSE(bar->hasDelayHideTimer());

  enter(bar, QPointF(10, 10));
  EXPECT_EQ(bar->targetOpacity(), 1.0);
  timers.advance(30);
  EXPECT_EQ(bar->targetOpacity(), 1.0) << "no fade while the pointer is in it";
  // From the second round on, a leave follows a leave without an enter between them. One pending
  // timer throughout shows that entering cancels the fade and that repeated leaves do not pile up.
  for (int i = 0; i < 3; ++i) {
    leave(bar);
    enter(bar, QPointF(10, 10));
    leave(bar);
    EXPECT_EQ(timers.pending(), 1u);
  }
  // After the pointer leaves, the delay is one second, not the three that follow showing.
  timers.advance(0.9);
  EXPECT_EQ(bar->targetOpacity(), 1.0);
  timers.advance(0.1);
  EXPECT_EQ(bar->targetOpacity(), 0.0);

  leave(bar);
  ASSERT_EQ(timers.pending(), 1u);
  bar->setParent(nullptr);
  EXPECT_EQ(timers.pending(), 0u) << "removal cancels the fade";
  // Without a parent the bar is no longer deleted by the area, so the test has to do it.
  delete bar;
}

// A page view over a real engine document whose view history is the
// document object's own.
class HistoryView : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    const std::string tmp = processTempRoot() + "/engine-tmp";
    std::filesystem::create_directories(tmp);
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, tmp.c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
  }
  void SetUp() override
  {
    const std::string dir = processTempRoot() + "/history-view";
    std::filesystem::create_directories(dir);
    doc.setPdDoc(openDoc(makePdf(dir + "/five.pdf", 5)));
    ASSERT_NE(doc.getPDDoc(), nullptr);
    host = std::make_unique<QWidget>();
    auto* box = new QVBoxLayout(host.get());
    box->setContentsMargins(0, 0, 0, 0);
    view = new YSPageView(&prefs);
    // The layout makes the view a child of the host widget, which then owns it; the view member is
    // only a borrowed pointer.
    box->addWidget(view);
    host->resize(600, 500);
    host->show();
    view->viewDidLoad(&doc, nullptr);
    DVPageViewZoomTo(view->handle(), 0, FloatToDUFixed(1.0));
  }
  void TearDown() override
  {
    // Must come first, because resetting the host deletes the view with it.
    view->willClose();
    host.reset();
  }

  YSDoc doc;
  FakePrefs prefs;
  std::unique_ptr<QWidget> host;
  YSPageView* view = nullptr;
};

TEST_F(HistoryView, ApplyingAnEntryRecordsNothingAndKeepsAnOuterLock)
{
  YSDocViewState* state = YSDocViewState::of(&doc);
  // Drops whatever loading and zooming in SetUp may have recorded, so that the later checks count
  // only this test's moves.
  state->history().clear();
  YSViewDest entry = YSViewDest::initWithPageView(view);
  entry.pageNum = 3;
  entry.layoutMode = 2;

  // A lock value other than 0 and 1 shows that applying an entry puts back the exact value it
  // found, not just some locked state.
  doc.lockViewHistory(uint16_t{7});
  state->show(entry, view->handle());
  EXPECT_EQ(doc.isViewHistoryLocked(), 7);
  EXPECT_EQ(view->getPageLayout()->currentPage, 3);

  doc.lockViewHistory(uint16_t{0});
  entry.pageNum = 1;
  state->show(entry, view->handle());
  EXPECT_EQ(view->getPageLayout()->currentPage, 1);
  EXPECT_TRUE(state->history().entries().empty()) << "the move asked for no entry";
  EXPECT_EQ(doc.isViewHistoryLocked(), 0);

  // A page outside the document changes only the layout mode.
  entry.pageNum = 9;
  entry.layoutMode = 1;
  state->show(entry, view->handle());
  EXPECT_EQ(DVPageViewGetLayoutMode(view->handle()), 1);
  EXPECT_EQ(view->getPageLayout()->currentPage, 1);

  // Moves of the user's are recorded, and Previous View comes back.
  state->history().clear();
  // Records the starting point, page 1, so that going to page 4 makes a second entry. Going back
  // only moves the position between the two, which keeps both and leaves page 4 to go forward to.
  state->record(view->handle());
  DVPageViewGoTo(view->handle(), 4);
  ASSERT_EQ(state->history().entries().size(), 2u);
  state->goBack(view->handle());
  EXPECT_EQ(view->getPageLayout()->currentPage, 1);
  EXPECT_EQ(state->history().entries().size(), 2u);
  EXPECT_TRUE(state->canGoForward());
}

TEST_F(HistoryView, TypedPagesGoThereAndUnknownOnesAreRefused)
{
  EXPECT_EQ(view->getPageLabelString(), QStringLiteral("/ 5")) << "a document without labels";
  // Typed numbers count from 1 and currentPage from 0, so "3" leads to page 2. Of the refused
  // texts, "9" is past the five pages, "x" is no number and the last is empty.
  view->gotoPageString(QStringLiteral("3"));
  EXPECT_EQ(view->getPageLayout()->currentPage, 2);
  EXPECT_EQ(view->getPageNumberString(), QStringLiteral("3"));
  for (const QString& typed : {QStringLiteral("9"), QStringLiteral("x"), QString()}) {
    // The invalid-page alert names the text; the page stays.
    view->gotoPageString(typed);
    EXPECT_EQ(view->getPageLayout()->currentPage, 2) << typed.toStdString();
  }
}

} // namespace
