// The older entry points of the viewer table, called through the table as an
// older plug-in would, over a real document and page view.
#include "Common/DeviceGeometry.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "Fixtures.h"
#include "HFT/HFTInit.h"
#include "PageView/YSPageView.h"
#include "PaintWatcher.h"
#include "RealDocumentFixture.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CompatEntries : public RealDocumentFixture {
protected:
  void SetUp() override
  {
    RealDocumentFixture::SetUp();
    HFTInit();
    // Fetched anew for each test, because TearDown takes the tables down again. HFTInit has to run
    // first, or the name has no table behind it.
    table_ = DUGetHFTByNameAndVersion(DUAtomFromString("ZodeDiva"), 0x90000);
  }
  void TearDown() override
  {
    // Undone in the reverse order of SetUp: the tables go before the documents and views of the
    // base fixture.
    HFTUnInit();
    RealDocumentFixture::TearDown();
  }
  YSDoc* openFixture()
  {
    tessarin::test::makePdf(dir.filePath("one.pdf").toStdString(), 1);
    return openFile("one.pdf");
  }
  // The table holds untyped pointers, so nothing checks the cast: Proc must match the entry's real
  // signature exactly.
  template <class Proc> Proc entry(uint32_t n) const { return reinterpret_cast<Proc>(table_[n]); }

  HFT table_ = nullptr;
};

TEST_F(CompatEntries, FarDevicePointsReachOlderCallersHeldToSixteenBits)
{
  YSDoc* doc = openFixture();
  ASSERT_NE(doc, nullptr);
  DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  // 64 times a Letter page is 39,168 by 50,688 device pixels.
  DVPageViewZoomTo(view, 0, 64 << 16);

  const _t_DUFixedRect page{0, 792 << 16, 612 << 16, 0};
  DVRect wide{};
  DVPageViewRectToDevice(view, &page, &wide);
  // Guards the test itself: with smaller coordinates the 16-bit limit would not come into play.
  ASSERT_GT(wide.right, 32767) << "the zoom did not take";
  ASSERT_GT(wide.bottom, 32767);

  using RectToDevice = void (*)(DVPageView, const _t_DUFixedRect*, oldDVRect*);
  oldDVRect old{};
  entry<RectToDevice>(154)(view, &page, &old);
  // Far values are held at the limit, not cut off: a plain cast of 39,168 to 16 bits would give
  // -26,368.
  EXPECT_EQ(old.right, 32767);
  EXPECT_EQ(old.bottom, 32767);
  EXPECT_EQ(old.left, NarrowDevCoord(wide.left));
  EXPECT_EQ(old.top, NarrowDevCoord(wide.top));

  // The caller's own 16-bit variables.
  using PointToDevice = void (*)(DVPageView, const _t_DUFixedPoint*, int16_t*, int16_t*);
  // Page coordinates grow upwards, so x 612 and y 0 is the bottom right corner, where both device
  // values are out of range.
  const _t_DUFixedPoint corner{612 << 16, 0};
  int16_t x = 0;
  int16_t y = 0;
  entry<PointToDevice>(152)(view, &corner, &x, &y);
  EXPECT_EQ(x, 32767);
  EXPECT_EQ(y, 32767);
}

TEST_F(CompatEntries, InvalidatingANullRectangleRepaintsTheWholeView)
{
  YSDoc* doc = openFixture();
  ASSERT_NE(doc, nullptr);
  DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  QWidget* viewport = YSPageView::fromHandle(view)->viewport();
  // Paints still waiting from opening the document are let through first, so the watcher sees only
  // what the invalidation causes.
  QCoreApplication::processEvents();

  PaintWatcher watcher;
  viewport->installEventFilter(&watcher);
  using Invalidate = void (*)(DVPageView, const oldDVRect*);
  entry<Invalidate>(126)(view, nullptr);
  QCoreApplication::processEvents();
  viewport->removeEventFilter(&watcher);
  EXPECT_EQ(watcher.painted, viewport->rect());
}

TEST_F(CompatEntries, WindowTitleCopiesWholeCharactersIntoAnyBuffer)
{
  YSDoc* doc = openFixture();
  ASSERT_NE(doc, nullptr);
  DVWindow window = DVDocGetDVWindow(doc->dvDoc());
  ASSERT_NE(window, nullptr);
  using SetTitle = void (*)(DVWindow, const char*);
  using GetTitle = int32_t (*)(DVWindow, char*, int32_t);
  // Ten bytes; the third and fourth are one character.
  const char* title = "aa\xC3\xA9\xC3\xB6\xC3\xBCxy";
  ASSERT_EQ(std::strlen(title), 10u);
  entry<SetTitle>(194)(window, title);

  struct Case {
    int32_t size;
    const char* written; // null: the buffer stays as it was
  } const cases[] = {{4, "aa"}, {11, title}, {1, ""}, {0, nullptr}};
  // Size 4 leaves three bytes before the zero: "aa" and half of a character, so the half is
  // dropped. Size 11 holds the ten bytes and the zero, size 1 only the zero, and size 0 writes
  // nothing.
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // The answer is the full length of 10 even when the copy is cut, so a caller can tell how much
    // room it needs.
    EXPECT_EQ(entry<GetTitle>(193)(window, buffer, c.size), 10) << c.size;
    if (c.written) {
      EXPECT_STREQ(buffer, c.written) << c.size;
      EXPECT_EQ(buffer[std::strlen(c.written) + 1], '#') << "wrote past the zero";
    } else {
      EXPECT_EQ(buffer[0], '#') << c.size;
    }
  }
  // Without a buffer the length still comes back; without a window the answer is 0.
  EXPECT_EQ(entry<GetTitle>(193)(window, nullptr, 8), 10);
  EXPECT_EQ(entry<GetTitle>(193)(nullptr, nullptr, 8), 0);
}

} // namespace
