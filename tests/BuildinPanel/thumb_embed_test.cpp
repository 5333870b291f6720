// Embedded page thumbnails, drawing a page into memory, the pan box setting
// and the refresh of thumbnail panels.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/ThumbEmbed.h"
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanelView.h"
#include "DVAPI/DVAppPrefs.h"
#include "Viewer/AppFakes.h"

#include <folvane/folvane.h>

#include <QObject>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using thumbnail_test::PageTest;

namespace {

// The decoded copy of a page's embedded image. A page without a valid one keeps the zero size and
// empty pixels set here, so the tests read a width of 0 as no thumbnail.
struct Thumb {
  int32_t width = 0, height = 0;
  std::string pixels;
};

// The page's embedded image, decoded; empty without a valid one.
Thumb thumbOf(DDDoc pd, int page)
{
  Thumb thumb;
  DDPage p = DDDocAcquirePage(pd, page);
  if (DDThumbIsValid(DDPageGetThumb(p))) {
    DDThumbGetSize(DDPageGetThumb(p), &thumb.width, &thumb.height);
    // Decoded reading takes off the stream's filters, so the bytes can be compared as raw samples,
    // three for each pixel.
    DUStm stm = DabStreamOpenStm(DabDictGet(DDPageGetDabObj(p), DUAtomFromString("Thumb")),
                                 DAB_STM_DECODED);
    char buffer[4096];
    size_t n = 0;
    // One read is not enough: a 77 x 99 image holds 22869 bytes against a buffer of 4096. A read
    // of 0 bytes ends the loop.
    while ((n = DUStmRead(buffer, 1, sizeof buffer, stm)) > 0)
      thumb.pixels.append(buffer, n);
    DUStmClose(stm);
  }
  DDPageRelease(p);
  return thumb;
}

// A red page: every pixel of its thumbnail reads red, green, blue.
const char* const kRed = "1 0 0 rg 0 0 2000 2000 re f";

// Records which documents' panels were asked for what.
class RecordingPanel final : public QObject, public YSThumbnailPanelView {
public:
  void updatePanel() override { ++rebuilds; }
  void updatePanelWithPageNumber() override { ++numberings; }
  void updateTrackRect() override { ++panBoxes; }
  int rebuilds = 0, numberings = 0, panBoxes = 0;
};

// The pointers are not owned. They point at locals of a running test, which is why TearDown
// empties the map.
std::map<DVDoc, std::vector<QObject*>> gPanels;

// Replaces the panel lookup for the fixture. It answers only for the name "Thumbnail", visits the
// panels in list order and stops as soon as proc returns false. A document without an entry has no
// panels to visit.
void enumeratePanels(DVDoc doc, DUAtom name, DUBool, ThumbPanelEnumProc proc, void* data)
{
  if (name != DUAtomFromString("Thumbnail"))
    return;
  for (QObject* panel : gPanels[doc]) {
    if (!proc(panel, data))
      return;
  }
}

class EmbeddedThumbs : public PageTest {
protected:
  void SetUp() override
  {
    PageTest::SetUp();
    // Setting an enumerator hands back the one it replaces, which TearDown puts back.
    previous_ = SetThumbPanelEnumerator(enumeratePanels);
  }
  void TearDown() override
  {
    SetThumbPanelEnumerator(previous_);
    gPanels.clear();
    PageTest::TearDown();
  }

private:
  ThumbPanelEnumerator previous_ = nullptr;
};

TEST_F(EmbeddedThumbs, OnlyPagesWithoutOneGetAThumbnail)
{
  std::vector<tessarin::test::PageSpec> pages(3);
  for (auto& page : pages)
    page.content = kRed;
  pages[1].rotate = 90;
  YSDoc* doc = openPath(tessarin::test::makePdf(folder() + "/thumbs.pdf", pages));
  ASSERT_NE(doc, nullptr);
  // Four pixels of three bytes, all 0xFF. The odd size and colour make this image easy to tell
  // from a generated 77 x 99 red one.
  DDDoc pd = doc->pdDoc();
  // Page 2 already has a (white) thumbnail of its own.
  const std::string white(2 * 2 * 3, '\xff');
  DDPage third = DDDocAcquirePage(pd, 2);
  DDThumbSet(pd, third, 2, 2, white.data(),
             DabNewName(DDDocGetDabDoc(pd), false, DUAtomFromString("DeviceRGB")), 8);
  DDPageRelease(third);
  RecordingPanel panel, other;
  // Placed between the two panels: the refresh must pass over an object that is no
  // YSThumbnailPanelView and still reach the panel behind it.
  QObject notAThumbnailPanel;
  gPanels[doc->dvDoc()] = {&panel, &notAThumbnailPanel, &other};

  EmbedAllPageThumbnails(doc->dvDoc(), true);
  const Thumb first = thumbOf(pd, 0);
  // One pixel stands for 8 points: 612 / 8 = 76.5 rounds to 77, and 792 / 8 = 99. The page turned
  // by 90 degrees swaps the two.
  EXPECT_EQ(first.width, 77);
  EXPECT_EQ(first.height, 99);
  const Thumb rotated = thumbOf(pd, 1);
  EXPECT_EQ(rotated.width, 99);
  EXPECT_EQ(rotated.height, 77);
  ASSERT_EQ(first.pixels.size(), 77u * 99u * 3u);
  // Row 49, column 38 of rows 77 pixels wide: pixel 3811, so its red byte is at 11433.
  const std::size_t middle = (49 * 77 + 38) * 3;
  EXPECT_EQ(uint8_t(first.pixels[middle]), 255);
  EXPECT_EQ(uint8_t(first.pixels[middle + 1]), 0);
  EXPECT_EQ(uint8_t(first.pixels[middle + 2]), 0);
  // The page that had its own image still holds the same 12 white bytes.
  EXPECT_EQ(thumbOf(pd, 2).pixels, white);
  // One rebuild for the whole call, not one for each page embedded.
  EXPECT_EQ(panel.rebuilds, 1);
  EXPECT_EQ(other.rebuilds, 1);

  RemoveEmbeddedPageThumbnails(doc->dvDoc(), false);
  for (int page = 0; page < 3; ++page)
    EXPECT_EQ(thumbOf(pd, page).width, 0) << page;
  // Nothing left to remove: the panels still refresh.
  RemoveEmbeddedPageThumbnails(doc->dvDoc(), false);
  // One rebuild from embedding and one from each of the two removals.
  EXPECT_EQ(panel.rebuilds, 3);
  UpdateAllThumbnailPanelsWithPageNumber(doc->dvDoc());
  // Renumbering goes through its own panel method, apart from the rebuilds counted above.
  EXPECT_EQ(panel.numberings, 1);
}

TEST_F(EmbeddedThumbs, PagesTooLargeOrTooSmallGetNone)
{
  std::vector<tessarin::test::PageSpec> pages(3);
  pages[0].width = 14400, pages[0].height = 100; // 1800 pixels: the largest taken
  // 14408 / 8 = 1801, one pixel over the limit.
  pages[1].width = 14408, pages[1].height = 100;
  // 3 / 8 is 0.375, less than half a pixel, so no image can be made.
  pages[2].width = 3, pages[2].height = 100;
  DDDoc pd = tessarin::test::openDoc(tessarin::test::makePdf(folder() + "/sizes.pdf", pages));
  for (int page = 0; page < 3; ++page)
    EmbedPage(pd, page);
  EXPECT_EQ(thumbOf(pd, 0).width, 1800);
  EXPECT_EQ(thumbOf(pd, 1).width, 0);
  EXPECT_EQ(thumbOf(pd, 2).width, 0);
  DDDocClose(pd);
}

TEST_F(EmbeddedThumbs, SizeOfThePageAsShown)
{
  std::vector<tessarin::test::PageSpec> pages(3);
  pages[1].rotate = 90;
  pages[2].rotate = 270;
  // The crop box, not the whole page, sets the size: 100 x 40 points turned by 270 degrees show as
  // 40 x 100, which gives 5 x 12.5 and rounds to 5 x 13.
  pages[2].extra = "/CropBox [0 0 100 40]";
  DDDoc pd = tessarin::test::openDoc(tessarin::test::makePdf(folder() + "/size.pdf", pages));
  struct Case {
    int page;
    double width, height;
  } cases[] = {{0, 77, 99}, {1, 99, 77}, {2, 5, 13}, {9, 0, 0}};
  for (const Case& c : cases) {
    // Starting from -1 shows that the zeros expected for page 9 were written by the call.
    double w = -1, h = -1;
    GetThumbnailSize(pd, c.page, &w, &h);
    EXPECT_EQ(w, c.width) << c.page;
    EXPECT_EQ(h, c.height) << c.page;
  }
  DDDocClose(pd);
}

TEST_F(EmbeddedThumbs, AWidePageDrawsCentredBetweenWhiteBands)
{
  std::vector<tessarin::test::PageSpec> pages(1);
  pages[0].width = 200, pages[0].height = 100;
  pages[0].content = "1 0 0 rg 0 0 200 100 re f";
  DDDoc pd = tessarin::test::openDoc(tessarin::test::makePdf(folder() + "/wide.pdf", pages));
  std::vector<uint8_t> pixels(40 * 40 * 3, 0xFF);
  // 200 x 100 points fit 40 pixels of width at a scale of 0.2, so the page is 20 rows high and
  // sits in rows 10 to 29, with ten rows of band above and below.
  DrawPageToMemory(pixels.data(), 40, 40, pd, 0);
  const auto at = [&](int x, int y, int c) { return pixels[std::size_t((y * 40 + x) * 3 + c)]; };
  // Blue, green, red order: red sits in the third byte.
  EXPECT_EQ(at(20, 20, 2), 255);
  EXPECT_EQ(at(20, 20, 0), 0);
  // One row in each band. Byte 0 tells white from the page's red, where it is 0.
  for (int y : {2, 37}) {
    EXPECT_EQ(at(20, y, 0), 255) << y;
    EXPECT_EQ(at(20, y, 2), 255) << y;
  }
  DDDocClose(pd);
}

TEST_F(EmbeddedThumbs, HidingThePanBoxUpdatesEveryOpenDocument)
{
  YSDoc* one = openPath(numberedFile(1, "one.pdf"));
  YSDoc* two = openPath(numberedFile(1, "two.pdf"));
  ASSERT_TRUE(one && two);
  // Open documents are those of the frames' tabs.
  viewer_test::FakeFrame frame;
  frame.tabs = {one->dvDoc(), two->dvDoc()};
  viewer_test::FakeFrameList frames;
  frames.list = {&frame};
  RecordingPanel first, second;
  gPanels[one->dvDoc()] = {&first};
  gPanels[two->dvDoc()] = {&second};
  const bool shown = IsShowPanBox();
  EXPECT_TRUE(shown);

  SetShowPanBox(false);
  EXPECT_FALSE(IsShowPanBox());
  // The preference is stored the other way round: hiding the box stores true.
  EXPECT_TRUE(DVAppGetPrefBool("Thumbnail", "HidePanBox", false));
  EXPECT_EQ(first.panBoxes, 1);
  EXPECT_EQ(second.panBoxes, 1);
  // Showing the box again also leaves the setting as the check at the start of this test expects
  // it.
  SetShowPanBox(true);
  EXPECT_TRUE(IsShowPanBox());
  EXPECT_EQ(first.panBoxes, 2);
}

} // namespace
