// Initial mode and zoom; mode, zoom and rotation changes.
#include "LayoutFakes.h"

#include "PageView/YSLayoutDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessarin::test;

namespace {

// The default mode and zoom type belong to the whole process. Putting them back after each case
// keeps the results independent of the order in which the cases run.
class LayoutZoom : public testing::Test {
protected:
  void TearDown() override
  {
    SetDefaultLayoutMode(0);
    SetDefaultZoomType(2);
  }
};

// The first non-zero value wins: the document's mode, then preference 52, then the process
// default. Only a default is fitted to the cover preference, so 5 becomes 6 with the cover on and
// 4 becomes 3 with it off. If all are zero, one page gives mode 1 and several give mode 2.
TEST_F(LayoutZoom, InitialModeComesFromTheDocumentThenPreferenceThenDefault)
{
  struct Case {
    const char* name;
    int pages;
    int16_t docMode;
    int32_t pref52;
    int16_t defaultMode;
    bool cover;
    int16_t mode;
  } cases[] = {
      {"one page, nothing named", 1, 0, 0, 0, false, 1},
      {"two pages, nothing named", 2, 0, 0, 0, false, 2},
      {"default facing with cover preference", 4, 0, 0, 5, true, 6},
      {"default with cover off the cover form", 4, 0, 0, 4, false, 3},
      {"document mode ignores the cover rule", 4, 5, 0, 0, true, 5},
      {"preference ignores the cover rule", 4, 0, 3, 5, true, 3},
      {"default organiser", 4, 0, 0, 7, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDefaultLayoutMode(c.defaultMode);
    FakePrefs prefs;
    prefs.coverPage = c.cover;
    prefs.prefs[52] = c.pref52;
    RecordingSink sink;
    FakePageView view;
    // Declared after the preferences, sink and view it points to, so it is destroyed before them.
    YSPageLayout layout(&prefs, &sink);
    auto src = std::make_unique<FakePageSource>(uniformPages(c.pages));
    src->docLayoutMode = c.docMode;
    layout.initLayout(std::move(src), &view);
    EXPECT_EQ(layout.layoutMode, c.mode);
    EXPECT_EQ(layout.layoutModeSet, c.mode);
    EXPECT_EQ(view.organiserShown, c.mode == 7);
  }
}

// The stored zoom includes the screen resolution: 0x18000 is 1.5 in 16.16, and 1.5 * 96 / 72 =
// 2.0. Type 5 is not taken over; the process default decides instead. No view is given, so these
// are starting values without any fitting.
TEST_F(LayoutZoom, InitialZoomFromPreferences)
{
  struct Case {
    int32_t type;    // preference 8
    int32_t scale;   // preference 7, 16.16
    int32_t defType; // process default zoom type
    int32_t zoomType;
    double zoom; // at dpi 96
  } cases[] = {
      {0, 0x18000, 2, 0, 1.5 * 96 / 72},
      {2, 0x10000, 2, 2, 96.0 / 72},
      {5, 0, 0, 0, 96.0 / 72},
      {5, 0, 1, 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SetDefaultZoomType(c.defType);
    FakePrefs prefs;
    prefs.dpiValue = 96;
    prefs.prefs[8] = c.type;
    prefs.prefs[7] = c.scale;
    RecordingSink sink;
    YSPageLayout layout(&prefs, &sink);
    layout.initLayout(std::make_unique<FakePageSource>(uniformPages(2)), nullptr);
    EXPECT_EQ(layout.zoomType, c.zoomType);
    EXPECT_DOUBLE_EQ(layout.zoom, c.zoom);
  }
}

TEST_F(LayoutZoom, FixedZoomIsHeldWithinItsLimits)
{
  struct Case {
    double factor;
    double expected; // user factor after the change
  } cases[] = {
      {100, 64}, {0.000001, 0.0001}, {2.5, 2.5}, {-1, 1.0}, {0, 1.0}, {1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    LayoutHarness h(uniformPages(3));
    h.prefs.dpiValue = 96;
    h.layOut(2, 2, 96.0 / 72);
    h.layout.zoomType = 2;
    // Set again directly, since laying out with a fit type works out a zoom of its own. A factor
    // of 1.0 then means no change of size.
    h.layout.zoom = 96.0 / 72; // 100 %
    h.layout.zoomTo(0, c.factor);
    // The user factor is the zoom without the resolution part, so 96 / 72 reads as 1.0. Factors
    // from 0.0001 to 64 are kept, while zero and negative ones leave the present zoom alone.
    EXPECT_NEAR(h.layout.getZoomFactor(), c.expected, 1e-12);
    EXPECT_EQ(h.layout.zoomType, 0);
    if (c.expected == 1.0) {
      EXPECT_TRUE(h.sink.events.empty()) << "only the zoom type changes";
    }
  }
  EXPECT_DOUBLE_EQ(YSPageLayout::clampZoomRatio(std::numeric_limits<double>::quiet_NaN(), 72), 64);
  // The limit applies to the user factor, so at 144 dpi the highest zoom is 64 * 144 / 72 = 128.
  // Not-a-number also ends at the upper limit.
  EXPECT_DOUBLE_EQ(YSPageLayout::clampZoomRatio(std::numeric_limits<double>::infinity(), 144), 128);
}

TEST_F(LayoutZoom, FitPageToFitWidthPutsThePageTopAtTheClientTop)
{
  LayoutHarness h(uniformPages(4), 800, 600);
  h.layOut(2, 1);
  h.layout.goTo(2);
  h.layout.zoomTo(2, 0);
  EXPECT_EQ(h.layout.zoomType, 2);
  EXPECT_EQ(h.layout.currentPage, 2);
  // The page's edge itself meets the client's top, without the half gap that goTo leaves above a
  // page.
  EXPECT_DOUBLE_EQ(h.view.client.y(), h.layout.getPageRect(2).y());
}

TEST_F(LayoutZoom, FixedZoomKeepsTheClientCentreOnTheSameSpot)
{
  LayoutHarness h(uniformPages(4), 800, 600);
  h.layOut(2, 0, 1.0);
  h.layout.scrollTo(0, 900);
  const QRectF p = h.layout.getPageRect(1);
  // The spot is measured in page units. The client's centre is at 900 + 300 = 1200 and page 1
  // starts at 810, so it lies 390 below the page's top; at zoom 2 it must be 780 pixels below.
  const QPointF spot = (h.view.client.center() - p.topLeft()) / h.layout.zoom;
  h.layout.zoomTo(0, 2.0);
  const QRectF q = h.layout.getPageRect(1);
  const QPointF after = (h.view.client.center() - q.topLeft()) / h.layout.zoom;
  EXPECT_NEAR(after.x(), spot.x(), 1e-9);
  EXPECT_NEAR(after.y(), spot.y(), 1e-9);
}

TEST_F(LayoutZoom, OrganiserRemembersBothZooms)
{
  LayoutHarness h(uniformPages(6), 800, 600);
  h.layOut(2, 0, 1.0);
  // The organiser starts at 0.25 on its first use and keeps its own zoom from then on. The 0.5 set
  // there must not leak into mode 2, which gets its 1.0 back.
  h.layout.setLayoutMode(7);
  EXPECT_DOUBLE_EQ(h.layout.zoom, 0.25);
  EXPECT_TRUE(h.view.organiserShown);
  h.layout.zoomTo(0, 0.5);
  h.layout.setLayoutMode(2);
  EXPECT_DOUBLE_EQ(h.layout.zoom, 1.0);
  EXPECT_FALSE(h.view.organiserShown);
  h.layout.setLayoutMode(7);
  EXPECT_DOUBLE_EQ(h.layout.zoom, 0.5);
  // Fit types only set the type in the organiser.
  h.layout.zoomTo(1, 0);
  EXPECT_EQ(h.layout.zoomType, 1);
  EXPECT_DOUBLE_EQ(h.layout.zoom, 0.5);
}

// Choosing 4 or 6 turns the cover on. Choosing 5 from mode 2, or 3 from 4, turns it off. Going
// from 3 to 5 keeps the cover preference, so the layout really uses 6 while layoutModeSet still
// holds the 5 that was asked for.
TEST_F(LayoutZoom, CoverPreferenceFollowsTheChosenMode)
{
  struct Case {
    int16_t from, to;
    bool coverBefore;
    bool coverAfter;
    int16_t mode;
  } cases[] = {
      {2, 5, true, false, 5}, {3, 5, true, true, 6},  {2, 4, false, true, 4},
      {2, 6, false, true, 6}, {4, 3, true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    LayoutHarness h(uniformPages(6));
    h.prefs.coverPage = c.coverBefore;
    h.layOut(c.from, 0, 0.5);
    h.layout.setLayoutMode(c.to);
    EXPECT_EQ(h.prefs.coverPage, c.coverAfter);
    EXPECT_EQ(h.layout.layoutMode, c.mode);
    EXPECT_EQ(h.layout.layoutModeSet, c.to);
  }
}

TEST_F(LayoutZoom, FitVisibleWidthBecomesFitPageInTwoPageModes)
{
  LayoutHarness h(uniformPages(4));
  h.layOut(2, 4);
  // Zoom type 4 does not carry over to a two-page mode, so the change of mode also replaces it
  // with 1.
  h.layout.setLayoutMode(5);
  EXPECT_EQ(h.layout.zoomType, 1);
  EXPECT_EQ(h.sink.flagsOnly().back(), "flags 8");
  EXPECT_EQ(h.sink.events.back(), "history");
}

TEST_F(LayoutZoom, RotationTurnsTheViewAndKeepsThePage)
{
  LayoutHarness h(uniformPages(4, 600, 800), 800, 600);
  h.layOut(2, 0, 1.0);
  h.layout.goTo(2);
  h.layout.rotateView(false);
  // A turn the other way from 0 wraps to 270 and does not become -90; the turn back wraps from 360
  // to 0.
  EXPECT_EQ(h.layout.rotate, 270);
  EXPECT_EQ(h.layout.currentPage, 2);
  EXPECT_DOUBLE_EQ(h.layout.getPageRect(2).width(), 800);
  EXPECT_EQ(h.layout.getPageRotate(2), 270);
  h.layout.rotateView(true);
  EXPECT_EQ(h.layout.rotate, 0);
}

} // namespace
