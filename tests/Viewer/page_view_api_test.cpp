/*
 * Exercises the page view functions through a fake view whose layout records what it is told. A
 * typical test builds a new view, sets fields such as the zoom, the current page or the working
 * page, passes its handle to the functions, and then reads the recorded zooms, scrolls, posted
 * pages, history pushes or displays. Destination tests share a fixture that pins the global
 * resolution, because their expected values are pixel positions. The remaining tests cover null
 * handles, drawing with input still queued, and questions asked about another page.
 */
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/YSDVPrefs.h"
#include "FakePageView.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

using viewer_test::FakePageView;

namespace {

// Zooms are compared after this conversion, so differences below the resolution of DUFixed do not
// count, such as those between a double and a preset held as a float.
DUFixed fixed(double v)
{
  return FloatToDUFixed(v);
}

// One starting zoom with the zoom expected after a single step in and after a single step out.
struct ZoomStep {
  double from;
  std::optional<double> in; // none: nothing happens
  std::optional<double> out;
};

TEST(PageViewZoom, PresetStepsUpAndDown)
{
  const float twelfth = 1.0f / 12.0f;
  // A zoom between two presets goes to its neighbours: 1.10 steps up to 1.25 and down to 1.0.
  // Outside the range only the way back works: 80 goes down to 64 and 0.01 goes up to 0.0625. One
  // twelfth as a float lies just above the preset 0.0833, so zooming out from it stops at 0.0833
  // and does not skip to 0.0625.
  const ZoomStep steps[] = {
      {1.0, 1.25, 0.75},
      {1.10, 1.25, 1.0},
      {3.0, 4.0, 2.0},
      {64.0, std::nullopt, 32.0},
      {80.0, std::nullopt, 64.0},
      {0.0625, 0.0833f, std::nullopt},
      {0.01, 0.0625, std::nullopt},
      // The preset is the float 0.0833, just below one twelfth.
      {0.0833f, 0.125, 0.0625},
      {twelfth, 0.125, 0.0833f},
  };
  for (const ZoomStep& step : steps) {
    SCOPED_TRACE(step.from);
    // Each direction gets a view of its own, so the recorded calls come from one step only.
    for (bool in : {true, false}) {
      FakePageView view;
      view.layout.zoom = step.from;
      in ? DVPageViewZoomIn(view.handle()) : DVPageViewZoomOut(view.handle());
      const std::optional<double>& expected = in ? step.in : step.out;
      if (!expected) {
        EXPECT_TRUE(view.layout.zoomCalls.empty());
        continue;
      }
      ASSERT_EQ(view.layout.zoomCalls.size(), 1u);
      // The pair holds the zoom type and the scale; type 0 is the fixed one.
      EXPECT_EQ(view.layout.zoomCalls[0].first, 0);
      EXPECT_EQ(fixed(view.layout.zoomCalls[0].second), fixed(*expected));
    }
  }
}

TEST(PageViewZoom, CanZoomStopsAtTheLimits)
{
  FakePageView view;
  view.layout.zoom = 64.0;
  EXPECT_FALSE(DVPageViewCanZoomIn(view.handle()));
  EXPECT_TRUE(DVPageViewCanZoomOut(view.handle()));
  view.layout.zoom = 0.0625;
  EXPECT_TRUE(DVPageViewCanZoomIn(view.handle()));
  EXPECT_FALSE(DVPageViewCanZoomOut(view.handle()));
  EXPECT_FALSE(DVPageViewCanZoomIn(nullptr));
  // Nothing can be checked on a null handle here; the call only has to return.
  DVPageViewZoomIn(nullptr);
}

TEST(PageViewPages, SetCurPageNoPostsOnlyForAnotherPageInRange)
{
  FakePageView view;
  view.layout.pages = 5;
  view.layout.current = 2;
  // With five pages the valid numbers are 0 to 4, so 5 is the first one past the end. Page 2 is in
  // range but already current, which must not post either.
  for (int32_t page : {2, -1, 5, 100})
    DVPageViewSetCurPageNo(view.handle(), page);
  EXPECT_EQ(view.layout.current, 2);
  EXPECT_TRUE(view.layout.posted.empty());

  DVPageViewSetCurPageNo(view.handle(), 4);
  EXPECT_EQ(view.layout.current, 4);
  // The posted number is 2, the page that was current before the move, not the new page 4.
  EXPECT_EQ(view.layout.posted, std::vector<int16_t>{2});
  DVPageViewSetCurPageNo(view.handle(), 0);
  EXPECT_EQ(view.layout.current, 0);
  EXPECT_EQ(view.historyPushes, 0); // no scrolling, no history
}

// Without a view, the current page number and the page count answer 0, while the page number
// functions answer -1. Output arguments keep what the caller put in them.
TEST(PageViewPages, NullHandleAnswers)
{
  EXPECT_EQ(DVPageViewGetCurPageNo(nullptr), 0);
  EXPECT_EQ(DVPageViewGetNumPages(nullptr), 0);
  EXPECT_EQ(DVPageViewGetPageNum(nullptr), -1);
  EXPECT_EQ(DVPageViewSetPageNum(nullptr, 3), -1);
  EXPECT_EQ(DVPageViewGetFirstVisiblePageNum(nullptr), -1);
  EXPECT_EQ(DVPageViewGetLastVisiblePageNum(nullptr), -1);
  EXPECT_EQ(DVPageViewGetFirstPreparedPageNum(nullptr), -1);
  EXPECT_EQ(DVPageViewGetLastPreparedPageNum(nullptr), -1);
  EXPECT_FALSE(DVPageViewPageNumIsVisible(nullptr, 0));
  EXPECT_EQ(DVPageViewToDestInfo(nullptr, DUAtomFromString("XYZ")), nullptr);
  DVRect untouched{1, 2, 3, 4};
  DVPageViewGetPageRect(nullptr, &untouched);
  EXPECT_EQ(untouched.right, 3);
}

TEST(PageViewPages, LayoutModeAndHistory)
{
  FakePageView view;
  // 0, 8 and -1 are refused, which leaves the mode of 2 the fake starts with. 7 is accepted below,
  // so 8 is the first value past the upper end.
  for (int16_t mode : {0, 8, -1})
    DVPageViewSetLayoutMode(view.handle(), mode);
  EXPECT_EQ(view.layout.mode, 2);
  DVPageViewSetLayoutMode(view.handle(), 7);
  EXPECT_EQ(view.layout.mode, 7);

  DVPageViewGoTo(view.handle(), 0); // already there
  EXPECT_EQ(view.historyPushes, 0);
  DVPageViewGoTo(view.handle(), 50); // clamped by the layout
  // Page 50 ends on 9, the fake's last page. The move still counts as one history entry.
  EXPECT_EQ(view.layout.current, 9);
  EXPECT_EQ(view.historyPushes, 1);
}

// At 72 dpi a point is one pixel at 100 %, which keeps the expected positions readable. The
// setting is shared by the whole process, so the old value is put back after each test.
class PageViewDest : public testing::Test {
protected:
  void SetUp() override
  {
    savedDpi_ = YSDVPrefs::shared().dpi;
    YSDVPrefs::shared().dpi = 72.0;
  }
  void TearDown() override { YSDVPrefs::shared().dpi = savedDpi_; }

  // The rectangle is given as left, top, right, bottom. A zoom left at 0 means that the
  // destination names none.
  _t_DVDestInfo dest(const char* fit, int32_t page, _t_DUFixedRect rect, double zoom = 0)
  {
    _t_DVDestInfo info{};
    info.size = sizeof info;
    info.pageNum = page;
    info.fitType = DUAtomFromString(fit);
    info.destRect = rect;
    info.zoom = fixed(zoom);
    return info;
  }

  // Where the fake's view scrolled, as a device point of the page.
  static QPointF scrolledDevicePoint(const FakePageView& view)
  {
    // An ASSERT cannot be used in a function that returns a value, so a missing scroll is reported
    // here and the next line avoids reading the back of an empty list.
    EXPECT_EQ(view.layout.scrolls.size(), 1u);
    return view.layout.scrolls.empty() ? QPointF()
                                       : view.layout.scrolls.back() - view.layout.viewOffset;
  }

  double savedDpi_ = 72.0;
};

TEST_F(PageViewDest, FitRectFitsEachSideThatExists)
{
  struct Case {
    _t_DUFixedRect rect;
    std::optional<double> zoom; // none: only the type becomes fixed
  };
  // Aperture 600 x 800 pixels.
  const Case cases[] = {
      {{fixed(100), fixed(500), fixed(400), fixed(100)}, 2.0},
      {{fixed(100), fixed(500), fixed(400), fixed(400)}, 2.0}, // width rules
      {{fixed(100), fixed(400), fixed(100), fixed(0)}, 2.0},   // no width: by height
      {{fixed(100), fixed(300), fixed(300), fixed(300)}, 3.0}, // no height: by width
      {{fixed(400), fixed(500), fixed(100), fixed(100)}, 2.0}, // reversed edges
      {{fixed(100), fixed(300), fixed(100), fixed(300)}, std::nullopt},
  };
  // The zoom is the smaller of the two ratios. A rectangle 300 wide and 400 high gives 600/300 = 2
  // and 800/400 = 2; with a height of 100 the ratios are 2 and 8, so 2 wins. A side of length zero
  // is left out, and with both missing a zoom of 0.0 is passed on.
  for (const Case& c : cases) {
    FakePageView view;
    view.layout.zoom = 1.5;
    const _t_DVDestInfo info = dest("FitR", 2, c.rect);
    DVPageViewUseDestInfo(view.handle(), &info);
    ASSERT_EQ(view.layout.zoomCalls.size(), 1u);
    EXPECT_EQ(view.layout.zoomCalls[0].first, 0);
    if (c.zoom)
      EXPECT_NEAR(view.layout.zoomCalls[0].second, *c.zoom, 1e-4);
    else
      EXPECT_EQ(view.layout.zoomCalls[0].second, 0.0);
  }
}

TEST_F(PageViewDest, XYZWithUnsetCoordinatesKeepsZoomAndShowsThePageCorner)
{
  struct Case {
    int32_t page;
    _t_DUFixedRect rect;
    QPointF device;
  };
  // Each coordinate falls back by itself: a 0 for left gives -10 across, and a 0 for top gives -10
  // on page 0 and -5 on page 3.
  const Case cases[] = {
      {0, {0, 0, 0, 0}, {-10, -10}},
      {3, {0, 0, 0, 0}, {-10, -5}},
      // (72, 700) is 72 pixels right and 92 down at 100 %.
      {3, {fixed(72), fixed(700), 0, 0}, {72, 92}},
      {3, {0, fixed(700), 0, 0}, {-10, 92}},
      {3, {fixed(72), 0, 0, 0}, {72, -5}},
  };
  for (const Case& c : cases) {
    FakePageView view;
    // The working page starts on 1, which is neither of the destination pages, so a working page
    // that is not restored shows up below.
    view.layout.logical = 1;
    const _t_DVDestInfo info = dest("XYZ", c.page, c.rect);
    DVPageViewUseDestInfo(view.handle(), &info);
    EXPECT_TRUE(view.layout.zoomCalls.empty());
    EXPECT_EQ(view.layout.current, c.page);
    EXPECT_EQ(scrolledDevicePoint(view), c.device);
    EXPECT_EQ(view.layout.logical, 1); // the working page comes back
    // A depth of 0 shows that each operation begun on the layout was also ended.
    EXPECT_EQ(view.layout.operationDepth, 0);
  }
}

TEST_F(PageViewDest, XYZWithZoomZoomsToIt)
{
  FakePageView view;
  const _t_DVDestInfo info = dest("XYZ", 1, {0, 0, 0, 0}, 2.0);
  DVPageViewUseDestInfo(view.handle(), &info);
  ASSERT_EQ(view.layout.zoomCalls.size(), 1u);
  EXPECT_EQ(view.layout.zoomCalls[0], std::make_pair(0, 2.0));
  // The margins of 10 and 5 pixels do not grow with the zoom: at 200 % the corner is where it is
  // at 100 %.
  EXPECT_EQ(scrolledDevicePoint(view), QPointF(-10, -5));
}

TEST_F(PageViewDest, FitHAnchorsByThePageRotation)
{
  DDDoc doc = DDDocCreate();
  const _t_DUFixedRect media{0, fixed(792), fixed(612), 0};
  DDPage page = DDDocCreatePage(doc, -1, &media);
  // The crop box differs from the media box on all four sides, so the expected positions show
  // which box was used.
  const _t_DUFixedRect crop{fixed(10), fixed(700), fixed(600), fixed(20)};
  DDPageSetCropBox(page, &crop);

  struct Case {
    int16_t rotation;
    QPointF device; // of the anchor point
  };
  // FitH with top 500: (crop left, 500) upright; (500, crop bottom) at 90.
  const Case cases[] = {{0, {-10, 292}}, {90, {-10, 772}}, {270, {-10, 92}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    DDPageSetRotate(page, c.rotation);
    FakePageView view;
    view.layout.page = page;
    const _t_DVDestInfo info = dest("FitH", 0, {0, fixed(500), 0, 0});
    DVPageViewUseDestInfo(view.handle(), &info);
    ASSERT_EQ(view.layout.zoomCalls.size(), 1u);
    EXPECT_EQ(view.layout.zoomCalls[0], std::make_pair(2, 0.0));
    EXPECT_EQ(scrolledDevicePoint(view), c.device);
  }
  DDPageRelease(page);
  DDDocClose(doc);
}

TEST_F(PageViewDest, GetDestInfoRoundTripsThroughAnotherView)
{
  FakePageView first;
  first.layout.current = 4;
  first.layout.zoom = 1.25;
  _t_DVDestInfo info{};
  DVPageViewGetDestInfo(first.handle(), &info);
  // The record went in zeroed, so the getter fills in the size itself. The literal 48 does not
  // follow a changed structure as sizeof would.
  EXPECT_EQ(info.size, 48u);
  EXPECT_EQ(info.fitType, DUAtomFromString("XYZ"));
  EXPECT_EQ(info.pageNum, 4);
  EXPECT_EQ(info.zoom, fixed(1.25));

  FakePageView second;
  DVPageViewUseDestInfo(second.handle(), &info);
  EXPECT_EQ(second.layout.current, 4);
  EXPECT_DOUBLE_EQ(second.layout.zoom, 1.25);
}

// The resolver is a plain function without a context argument, so its calls are counted in a
// global that the test resets first.
int gResolves = 0;
DDViewDest resolveNothing(DDDoc, const char* name, int32_t length)
{
  EXPECT_EQ(std::string(name, length), "nowhere");
  ++gResolves;
  return DDViewDest{};
}

TEST_F(PageViewDest, UnknownNamedDestinationChangesNothing)
{
  // The resolver is installed without naming a view, so it outlives this one and the previous
  // resolver has to go back at the end.
  const DVNamedDestResolveProc previous = DVPageViewSetNamedDestResolver(resolveNothing);
  gResolves = 0;
  FakePageView view;
  char name[] = "nowhere";
  // Page 3 and Fit are a usable destination on their own. When the name does not resolve they must
  // not serve as a fallback.
  _t_DVDestInfo info = dest("Fit", 3, {0, 0, 0, 0});
  info.namedDest = name;
  info.nameLength = 7;
  DVPageViewUseDestInfo(view.handle(), &info);
  EXPECT_EQ(view.layout.current, 0);
  EXPECT_TRUE(view.layout.zoomCalls.empty());
  EXPECT_TRUE(view.layout.scrolls.empty());
  EXPECT_EQ(gResolves, 1);
  DVPageViewSetNamedDestResolver(previous);
}

TEST(PageViewDraw, DrawNowLeavesQueuedInputAlone)
{
  // A key press waiting in the queue must still be delivered afterwards.
  FakePageView view;
  int delivered = 0;
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool event(QEvent* e) override
    {
      if (e->type() == QEvent::KeyPress)
        ++*count;
      return QObject::event(e);
    }
  } counter(&delivered);
  QCoreApplication::postEvent(&counter, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  DVPageViewDrawNow(view.handle());
  DVPageViewTrackingDraw(view.handle(), nullptr);
  EXPECT_EQ(view.displays, 2);
  // Delivers what is still queued for the counter. A total of one shows that the press was neither
  // dropped nor delivered twice.
  QCoreApplication::sendPostedEvents(&counter);
  EXPECT_EQ(delivered, 1);
}

TEST(PageViewDraw, DragRectSnappedExNeedsAPageView)
{
  FakePageView view;
  _t_DUFixedRect start{}, result{};
  _t_DVDragRectParams params{};
  params.size = sizeof params;
  params.startRect = &start;
  params.resultRect = &result;
  // The other fields are already filled in, so the missing page view alone explains the 0.
  EXPECT_EQ(DVPageViewDragRectSnappedEx(&params), 0u);
  params.pageView = view.handle();
  EXPECT_EQ(DVPageViewDragRectSnappedEx(&params), 5u);
}

} // namespace

TEST(PageViewPages, AQuestionAboutAnotherPageLeavesTheViewWhereItWas)
{
  FakePageView view;
  view.layout.current = 2;
  view.layout.logical = 2;
  const struct {
    int32_t page;
    int32_t seen; // the working page during the question
    bool throws;
  } cases[] = {{7, 7, false}, {99, 9, false}, {-4, 0, false}, {5, 5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    // No case expects -1, so a callback that never ran fails the comparison.
    int32_t seen = -1;
    auto ask = [&] {
      DVPageViewOnPage(view.handle(), c.page, [&] {
        seen = DVPageViewGetPageNum(view.handle());
        if (c.throws)
          throw std::runtime_error("engine error");
      });
    };
    if (c.throws)
      EXPECT_THROW(ask(), std::runtime_error);
    else
      ask();
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(DVPageViewGetPageNum(view.handle()), 2) << "the working page comes back";
    EXPECT_EQ(DVPageViewGetCurPageNo(view.handle()), 2);
  }
  // The view is shared by the four cases, so these checks after the loop cover them all.
  EXPECT_TRUE(view.layout.scrolls.empty());
  EXPECT_TRUE(view.layout.posted.empty()) << "no page change is announced";
  bool asked = false;
  DVPageViewOnPage(nullptr, 1, [&] { asked = true; });
  view.hasLayout = false;
  DVPageViewOnPage(view.handle(), 1, [&] { asked = true; });
  EXPECT_FALSE(asked) << "without a layout there is nothing to ask";
}
