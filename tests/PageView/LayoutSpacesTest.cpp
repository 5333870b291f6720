// Page, info, view and device space conversions of the page layout.
#include "LayoutFakes.h"

#include "PageView/YSBackingConversion.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

_t_DUFixedPoint fpt(double x, double y)
{
  return {FloatToDUFixed(x), FloatToDUFixed(y)};
}

struct InfoCase {
  const char* name;
  // The values follow FakePage's field order, so {600, 800, 0, 1, 10, 20} is a crop box from (10,
  // 20) to (610, 820).
  FakePage page;
  int16_t viewRotate;
  double wCrop, hCrop;
  // Page space has y going up, while info space has y going down from the top-left corner of the
  // turned box. At 90 a point (x, y) maps to (y, x), at 0 to (x - left, top - y).
  double px, py; // page point
  double ix, iy; // expected info point
};

TEST(LayoutSpaces, InfoSpaceIsTheTurnedCropBoxFromItsTopLeft)
{
  const InfoCase cases[] = {
      {"rotate 90: bottom-left corner", {600, 800, 90}, 0, 800, 600, 0, 0, 0, 0},
      {"rotate 90: top-left corner", {600, 800, 90}, 0, 800, 600, 0, 800, 800, 0},
      {"rotate 90: bottom-right corner", {600, 800, 90}, 0, 800, 600, 600, 0, 0, 600},
      {"rotate 0: left, top", {600, 800, 0, 1, 10, 20}, 0, 600, 800, 10, 820, 0, 0},
      {"rotate 0: right, bottom", {600, 800, 0, 1, 10, 20}, 0, 600, 800, 610, 20, 600, 800},
      {"rotate 270: top-right corner", {600, 800, 270}, 0, 800, 600, 600, 800, 0, 0},
      {"view rotation adds", {600, 800, 0}, 90, 600, 800, 0, 0, 0, 0},
      {"user unit leaves info unscaled", {600, 800, 0, 2}, 0, 600, 800, 600, 0, 600, 800},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutHarness h({c.page});
    // The view's rotation turns the info point just as the page's own does: the page origin lands
    // on (0, 0) in both cases. It does not swap wCrop and hCrop, though, which stay 600 by 800,
    // whereas a page rotation of 90 makes them 800 by 600.
    h.layout.rotate = c.viewRotate;
    h.layOut(2, 0, 1.0);
    const YSPageInfo& pi = h.layout.pageInfos[0];
    EXPECT_EQ(pi.wCrop, FloatToDUFixed(c.wCrop));
    EXPECT_EQ(pi.hCrop, FloatToDUFixed(c.hCrop));
    QPointF info;
    h.layout.pointToInfo(fpt(c.px, c.py), &info, 0);
    EXPECT_NEAR(info.x(), c.ix, 1e-3);
    EXPECT_NEAR(info.y(), c.iy, 1e-3);
    _t_DUFixedPoint back;
    // Going back must give the starting point, which shows that the two conversions undo each
    // other for each turn and crop origin in the table.
    h.layout.infoToPoint(info, &back, 0);
    EXPECT_NEAR(DUFixedToFloat(back.h), c.px, 1e-2);
    EXPECT_NEAR(DUFixedToFloat(back.v), c.py, 1e-2);
  }
}

TEST(LayoutSpaces, PageRotationTurnsThePageClockwiseInView)
{
  // The corner (0, 800) has info coordinates (800, 0), so at zoom 1 it lies 800 to the right of
  // the page rectangle's origin, on its right edge.
  LayoutHarness h({{600, 800, 90}});
  h.layOut(2, 0, 1.0);
  const QRectF r = h.layout.getPageRect(0);
  EXPECT_DOUBLE_EQ(r.width(), 800);
  EXPECT_DOUBLE_EQ(r.height(), 600);
  // The crop box's top-left corner ends at the top-right on screen.
  const QPointF p = h.layout.pointToView(fpt(0, 800), 0);
  EXPECT_NEAR(p.x(), r.right(), 1e-3);
  EXPECT_NEAR(p.y(), r.top(), 1e-3);
  EXPECT_EQ(h.layout.getPageRotate(0), 90);
}

struct DeviceCase {
  double scale;
  double px, py;  // page point
  // Values are picked so that rounding to nearest would fail: 10.9 * 1, 7.3 * 1.5 = 10.95 and 5.45
  // * 2 = 10.9 must all give 10.
  int32_t dx, dy; // floored device point
  // This is 10.2 divided by the scale, for example 10.2 / 1.5 = 6.8, so that the same device
  // columns are expected in each case.
  double left;    // page x of a rectangle starting at device x 10.2
};

TEST(LayoutSpaces, DeviceSpaceFloorsAtEveryBackingScale)
{
  // One 612 x 792 page at zoom 1: device = (x, 792 - y) * scale.
  const DeviceCase cases[] = {
      {1.0, 10.9, 792, 10, 0, 10.2},
      {1.5, 7.3, 782, 10, 15, 6.8},
      {2.0, 5.45, 786.55, 10, 10, 5.1},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.scale);
    LayoutHarness h({{612, 792}});
    h.view.scale = c.scale;
    h.layOut(2, 0, 1.0);

    // Starting from -1, which no case expects, an output left unwritten shows up as a failure.
    int32_t x = -1, y = -1;
    h.layout.pointToDevice(fpt(c.px, c.py), &x, &y, 0);
    EXPECT_EQ(x, c.dx);
    EXPECT_EQ(y, c.dy);

    // Back from a pixel lands on its centre.
    _t_DUFixedPoint p;
    h.layout.devicePointToPage(10, 10, &p, 0);
    EXPECT_NEAR(DUFixedToFloat(p.h), 10.5 / c.scale, 1e-3);
    EXPECT_NEAR(DUFixedToFloat(p.v), 792 - 10.5 / c.scale, 1e-3);

    // Rectangles round outward: 10.2 ... 20.2 covers pixels 10 to 20.
    const _t_DUFixedRect r{FloatToDUFixed(c.left), FloatToDUFixed(700),
                           FloatToDUFixed(c.left + 10 / c.scale), FloatToDUFixed(600)};
    DVRect d{};
    h.layout.rectToDevice(r, &d, 0);
    EXPECT_EQ(d.left, 10);
    // The right edge is exclusive: 20.2 is rounded up to 21, so pixel 20 is the last one covered.
    EXPECT_EQ(d.right, 21);
    // The page rectangle has its top (700) above its bottom (600) with y going up. Device y goes
    // down, so the larger page value must become the smaller row, 92 against 192 at scale 1.
    EXPECT_LT(d.top, d.bottom);

    // Device space is page-local view space times the scale.
    const QPointF v = h.layout.pointToView(fpt(300, 400), 0) - h.layout.getPageRect(0).topLeft();
    // The point lies 300 right of and 392 below the page's corner, which at scale 1.5 makes device
    // point (450, 588).
    h.layout.pointToDevice(fpt(300, 400), &x, &y, 0);
    EXPECT_EQ(x, static_cast<int32_t>(std::floor(v.x() * c.scale)));
    EXPECT_EQ(y, static_cast<int32_t>(std::floor(v.y() * c.scale)));
  }
}

// Edges are rounded, not sizes. At 1.5 the columns 10.2 to 20.2 become 15.3 to 30.3, hence 15 to
// 31 and a width of 16. At 2.0 the rows 5.5 to 15.5 fall exactly on 11 and 31, so nothing is added
// and the height is 20.
TEST(LayoutSpaces, BackingConversionsFloorPointsAndRoundRectanglesOutward)
{
  struct Case {
    double scale;
    QRectF view;
    QRectF backing;
  } cases[] = {
      {1.0, {10.2, 5.5, 10, 10}, {10, 5, 11, 11}},
      {1.5, {10.2, 5.5, 10, 10}, {15, 8, 16, 16}},
      {2.0, {10.2, 5.5, 10, 10}, {20, 11, 21, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(convertRectToBackingEx(c.view, c.scale), c.backing);
    const QPointF p = convertPointToBackingEx(c.view.topLeft(), c.scale);
    EXPECT_EQ(p, QPointF(std::floor(10.2 * c.scale), std::floor(5.5 * c.scale)));
    // The way back only divides by the scale and does not round: 30 pixels at 1.5 are 20 view
    // units.
    EXPECT_EQ(convertRectFromBackingEx(QRectF(0, 0, 30, 30), c.scale),
              QRectF(0, 0, 30 / c.scale, 30 / c.scale));
  }
}

TEST(LayoutSpaces, ViewToDeviceIsRelativeToTheLogicalPage)
{
  LayoutHarness h(uniformPages(3));
  h.view.scale = 1.5;
  h.layOut(2, 0, 1.0);
  const QRectF page1 = h.layout.getPageRect(1);
  // viewPointToDevice and deviceRectToView take no page number. They work from the logical page,
  // so it has to be selected before either is called.
  h.layout.setLogicalPageNum(1);
  const QRectF dev = h.layout.getPageDevRect(1);
  EXPECT_EQ(dev, convertRectToBackingEx(page1, 1.5));

  int32_t x = -1, y = -1;
  h.layout.viewPointToDevice(page1.topLeft() + QPointF(10, 20), &x, &y);
  // The point is scaled and floored in the whole view's pixels, then page 1's device origin is
  // taken off. With page 0 selected the result would be off by the distance between the pages.
  EXPECT_EQ(x, int32_t(std::floor((page1.x() + 10) * 1.5) - dev.x()));
  EXPECT_EQ(y, int32_t(std::floor((page1.y() + 20) * 1.5) - dev.y()));

  const DVRect d{0, 0, 30, 15};
  const QRectF v = h.layout.deviceRectToView(&d);
  // The rectangle starts at the page's device origin, so its view position is that origin divided
  // by 1.5. Its 30 by 15 pixels become 20 by 10 units.
  EXPECT_NEAR(v.x(), dev.x() / 1.5, 1e-9);
  EXPECT_NEAR(v.width(), 20, 1e-9);
  EXPECT_NEAR(v.height(), 10, 1e-9);
}

TEST(LayoutSpaces, PagesOutsideTheRangeCollapseToZero)
{
  LayoutHarness h(uniformPages(2));
  h.layOut(2, 0, 1.0);
  EXPECT_EQ(h.layout.getPageRect(2), QRectF());
  EXPECT_EQ(h.layout.getPageRect(-1), QRectF());
  EXPECT_EQ(h.layout.getPageRotate(5), 0);
  // Filled with ones so that the zeros below can only come from the call, which has to write the
  // matrix even for a page that does not exist.
  _t_DURealMatrix m{1, 1, 1, 1, 1, 1};
  h.layout.getPageToDevRealMatrix(&m, 7);
  EXPECT_EQ(m.a, 0);
  EXPECT_EQ(m.d, 0);
  EXPECT_EQ(m.h, 0);
  const QPointF p = h.layout.pointToView(fpt(100, 100), 9);
  EXPECT_EQ(p, QPointF(0, 0));
}

TEST(LayoutSpaces, LogicalPagePastTheEndSelectsTheLastAndAnswersThePrevious)
{
  LayoutHarness h(uniformPages(4));
  h.layOut(2, 0, 1.0);
  EXPECT_EQ(h.layout.setLogicalPageNum(2), 0);
  // The answer is the page selected before the call, 2, and not the one now selected. Callers use
  // it to restore the earlier page, so it must hold even when the number asked for is cut to the
  // last page.
  EXPECT_EQ(h.layout.setLogicalPageNum(99), 2);
  EXPECT_EQ(h.layout.getLogicalPageNum(), 3);
  h.layout.setLogicalPageNum(-5);
  EXPECT_EQ(h.layout.getLogicalPageNum(), 0);
}

TEST(LayoutSpaces, TileMatrixTurnsYUpAndGivesThePageUpdateArea)
{
  LayoutHarness h({{612, 792}});
  h.view.scale = 2.0;
  h.layOut(2, 0, 1.0);
  const QRectF b = h.layout.getPageDevRect(0);
  // A tile of the page's top half, offset within the page.
  const QRectF tile(b.left(), b.top(), b.width(), b.height() / 2);
  // The view rectangle is the whole page although the tile is only its top half. The update area
  // follows this rectangle, and so it covers the full page height.
  const QRectF viewRect = h.layout.getPageRect(0);
  _t_DUFixedRect update{};
  _t_DURealMatrix m{};
  h.layout.getTrans(0, tile, &viewRect, &update, 1, &m);

  // The crop box's top-left corner is the tile's top-left, y up.
  float x = 0, y = 792;
  // In the tile y goes up from its bottom edge, so the page's top edge maps to the tile's height.
  // At scale 2 that is 2 * 792 - 792 = 792.
  const float tx = m.a * x + m.c * y + m.h, ty = m.b * x + m.d * y + m.v;
  EXPECT_NEAR(tx, 0, 1e-3);
  EXPECT_NEAR(ty, tile.height(), 1e-2);
  // The whole page, inset by half a pixel.
  EXPECT_NEAR(DUFixedToFloat(update.left), 0.25, 1e-2);
  // Half a device pixel at scale 2 is 0.25 points, which takes the right edge from 612 to 611.75.
  EXPECT_NEAR(DUFixedToFloat(update.right), 611.75, 1e-2);
  EXPECT_NEAR(DUFixedToFloat(update.top), 791.75, 1e-2);
  EXPECT_NEAR(DUFixedToFloat(update.bottom), 0.25, 1e-2);
}

} // namespace

// Engine pages are taken only when asked for: stepping the logical page
// through every page and back, as a paint does, takes none; asking takes
// the current page, keeps it while the number comes back to it, and gives
// it back once another page is asked for.
TEST(LayoutSpaces, EnginePagesAreTakenOnlyWhenAskedFor)
{
  struct CountingSource : FakePageSource {
    using FakePageSource::FakePageSource;
    DDPage acquirePage(int64_t page) override
    {
      taken.push_back(page);
      // The handle is the page number plus one, so that page 0 does not become a null handle.
      // releasePage takes the one off again to record the page number.
      return reinterpret_cast<DDPage>(static_cast<uintptr_t>(page + 1));
    }
    void releasePage(DDPage page) override
    {
      released.push_back(static_cast<int64_t>(reinterpret_cast<uintptr_t>(page)) - 1);
    }
    std::vector<int64_t> taken, released;
  };
  LayoutHarness h(uniformPages(4));
  auto counting = std::make_unique<CountingSource>(uniformPages(4));
  // The raw pointer is taken before ownership moves into the layout, since the counters are read
  // through it afterwards.
  CountingSource* source = counting.get();
  h.layout.initLayout(std::move(counting), &h.view);
  h.layOut(2, 0, 1.0);
  // setLogicalPageNum answers the earlier page, so putting that back leaves the selection as it
  // was after each step.
  const auto stepThrough = [&h] {
    for (int64_t page = 0; page < 4; ++page) {
      const int64_t previous = h.layout.setLogicalPageNum(page);
      h.layout.setLogicalPageNum(previous);
    }
  };
  stepThrough();
  EXPECT_TRUE(source->taken.empty());
  h.layout.setLogicalPageNum(1);
  EXPECT_EQ(h.layout.getPage(), reinterpret_cast<DDPage>(uintptr_t(2)));
  // Page 1 is selected again whenever a step ends, so the handle already held must still serve:
  // the list keeps its single entry.
  stepThrough();
  EXPECT_EQ(h.layout.getPage(), reinterpret_cast<DDPage>(uintptr_t(2)));
  EXPECT_EQ(source->taken, std::vector<int64_t>{1});
  h.layout.setLogicalPageNum(3);
  EXPECT_EQ(h.layout.getPage(), reinterpret_cast<DDPage>(uintptr_t(4)));
  EXPECT_EQ(source->taken, (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(source->released, std::vector<int64_t>{1});
}
