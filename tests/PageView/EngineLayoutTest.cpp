// The layout over a real engine document: boxes, rotation and user unit
// read through the engine, the engine page of the logical page, and
// annotation geometry.
#include "LayoutFakes.h"

#include "PageView/YSEnginePageSource.h"
#include "common/TestEnv.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <filesystem>
#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

class EngineLayout : public testing::Test {
protected:
  // AnnotGeometry inherits this, so it can run more than once in a process where the engine is
  // already up. Both 0 and -1 therefore count as a good start.
  static void SetUpTestSuite()
  {
    const std::string tmp = processTempRoot() + "/engine-tmp";
    std::filesystem::create_directories(tmp);
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, tmp.c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
  }
  // The engine stays up for the rest of the process (see EngineRender).
};

TEST_F(EngineLayout, PageBoxesComeFromTheDocument)
{
  const std::string dir = processTempRoot() + "/page-view-engine";
  std::filesystem::create_directories(dir);
  // Each page tests one thing. The crop box measures 310 - 10 = 300 by 420 - 20 = 400, the turn by
  // 90 swaps 600 x 800 to 800 x 600, and the user unit of 2 doubles 100 x 50 to 200 x 100.
  std::vector<PageSpec> pages(3);
  pages[0].extra = "/CropBox [10 20 310 420]";
  pages[1].rotate = 90;
  pages[1].width = 600;
  pages[1].height = 800;
  pages[2].extra = "/UserUnit 2";
  pages[2].width = 100;
  pages[2].height = 50;
  DDDoc doc = openDoc(makePdf(dir + "/layout.pdf", pages));
  ASSERT_NE(doc, nullptr);
  {
    // The inner block ends the layout and its page source before the document they read from is
    // closed.
    FakePrefs prefs;
    RecordingSink sink;
    FakePageView view;
    YSPageLayout layout(&prefs, &sink);
    view.layout = &layout;
    layout.initLayout(std::make_unique<YSEnginePageSource>(doc), &view);
    ASSERT_EQ(layout.numPages(), 3);
    EXPECT_EQ(layout.pdDoc(), doc);
    layout.layoutMode = 2;
    layout.zoomType = 0;
    layout.zoom = 1.0;
    layout.calcLayout();

    EXPECT_EQ(layout.getPageRect(0).size(), QSizeF(300, 400));
    EXPECT_EQ(layout.getPageRect(1).size(), QSizeF(800, 600));
    EXPECT_EQ(layout.getPageRect(2).size(), QSizeF(200, 100));
    QPointF info;
    // (10, 420) is the top-left corner of the crop box, so the info position is measured from
    // there and not from the corner of the media box.
    layout.pointToInfo({FloatToDUFixed(10), FloatToDUFixed(420)}, &info, 0);
    EXPECT_NEAR(info.x(), 0, 1e-3);
    EXPECT_NEAR(info.y(), 0, 1e-3);

    // getPage() takes no page number: it answers for the logical page set here. Engine page
    // numbers start at 0, so this is the second page.
    layout.setLogicalPageNum(1);
    DDPage page = layout.getPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(DDPageGetNumber(page), 1);
  }
  DDDocClose(doc);
}

// Annotation geometry: the NoZoom and NoRotate forms, pop-ups, and
// moving an annotation.
class AnnotGeometry : public EngineLayout {
protected:
  void SetUp() override
  {
    const std::string dir = processTempRoot() + "/annot-geometry";
    std::filesystem::create_directories(dir);
    // One page: a plain square, a NoZoom square, a pop-up, a NoRotate
    // square, all 50 x 100 points with the top-left corner at (100, 700).
    PdfWriter w;
    const int catalog = w.reserve(), pages = w.reserve(), page = w.reserve();
    const std::string rect = " /Rect [100 600 150 700] ";
    const int plain = w.add("<< /Type /Annot /Subtype /Square" + rect + ">>");
    // /F 8 is the NoZoom flag, and /F 16 below is NoRotate. The pop-up gets no flag, so a fixed
    // size there must come from its subtype.
    const int noZoom = w.add("<< /Type /Annot /Subtype /Square /F 8" + rect + ">>");
    const int popup = w.add("<< /Type /Annot /Subtype /Popup" + rect + ">>");
    const int noRotate = w.add("<< /Type /Annot /Subtype /Square /F 16" + rect + ">>");
    auto ref = [](int n) { return std::to_string(n) + " 0 R "; };
    // This order gives the indexes passed to rz() and annot(): 0 plain, 1 NoZoom, 2 pop-up, 3
    // NoRotate.
    w.set(page, "<< /Type /Page /Parent " + ref(pages) + "/MediaBox [0 0 612 792] /Annots [" +
                    ref(plain) + ref(noZoom) + ref(popup) + ref(noRotate) + "] >>");
    w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + ">>");
    const std::string path = dir + "/annots.pdf";
    writeFileBytes(path, w.finish(catalog));
    doc = openDoc(path);
    ASSERT_NE(doc, nullptr);
    layout = std::make_unique<YSPageLayout>(&prefs, &sink);
    view.layout = layout.get();
    layout->initLayout(std::make_unique<YSEnginePageSource>(doc), &view);
    layout->layoutMode = 2;
    zoomTo(1.0);
  }
  // The layout's page source works on the document, so the layout goes first.
  void TearDown() override
  {
    layout.reset();
    DDDocClose(doc);
  }

  // Setting the fields alone moves nothing; the page rectangles follow when calcLayout() runs.
  void zoomTo(double zoom)
  {
    layout->zoomType = 0;
    layout->zoom = zoom;
    layout->calcLayout();
  }
  DDAnnot annot(int index)
  {
    DDPage page = DDDocAcquirePage(doc, 0);
    const DDAnnot a = DDPageGetAnnot(page, index);
    DDPageRelease(page);
    return a;
  }
  // Device rectangle of an annotation at the current zoom and rotation, so it has to be read again
  // after either changes.
  DVRect rz(int index)
  {
    DVRect r{};
    layout->getAnnotRectRZ(annot(index), &r);
    return r;
  }

  // The layout holds pointers to the preferences and the sink, so both are declared before it and
  // destroyed after it.
  FakePrefs prefs;
  RecordingSink sink;
  FakePageView view;
  std::unique_ptr<YSPageLayout> layout;
  DDDoc doc = nullptr;
};

int width(const DVRect& r)
{
  return r.right - r.left;
}
// Device coordinates run downwards, so bottom is the larger value, unlike in page coordinates.
int height(const DVRect& r)
{
  return r.bottom - r.top;
}

TEST_F(AnnotGeometry, NoZoomAnnotationsAndPopupsKeepTheirDeviceSize)
{
  for (double zoom : {1.0, 2.0}) {
    zoomTo(zoom);
    // The plain square is the yardstick: 50 x 100 at zoom 1 and 100 x 200 at zoom 2. Its top-left
    // corner is where the fixed-size ones must stay pinned.
    const DVRect plain = rz(0);
    EXPECT_EQ(width(plain), 50 * zoom);
    EXPECT_EQ(height(plain), 100 * zoom);
    for (int fixedSize : {1, 2}) {
      const DVRect r = rz(fixedSize);
      EXPECT_EQ(width(r), 50) << zoom;
      EXPECT_EQ(height(r), 100) << zoom;
      // Anchored at the top-left corner's ordinary place.
      EXPECT_EQ(r.left, plain.left) << zoom;
      EXPECT_EQ(r.top, plain.top) << zoom;
    }
  }
}

TEST_F(AnnotGeometry, NoRotateAnnotationsStayUprightWhenTheViewTurns)
{
  // A quarter turn swaps the sides of the plain square to 100 x 50, while the NoRotate one keeps
  // 50 x 100.
  layout->rotateTo(90);
  const DVRect plain = rz(0), upright = rz(3);
  EXPECT_EQ(width(plain), 100);
  EXPECT_EQ(height(plain), 50);
  EXPECT_EQ(width(upright), 50);
  EXPECT_EQ(height(upright), 100);
}

TEST_F(AnnotGeometry, SetAnnotLocationRoundTrips)
{
  // Moves add up, because the second rotation starts from where the first left the annotations.
  // The starting rectangle is therefore read anew each time.
  for (int16_t rotation : {0, 90}) {
    layout->rotateTo(rotation);
    for (int index : {0, 1}) {
      const DVRect before = rz(index);
      // The two offsets differ, so exchanging the axes in the turned view would show up in the
      // checks.
      layout->setAnnotLocation(annot(index), before.left + 30, before.top + 40);
      const DVRect after = rz(index);
      EXPECT_EQ(after.left, before.left + 30) << rotation << " " << index;
      EXPECT_EQ(after.top, before.top + 40) << rotation << " " << index;
      EXPECT_EQ(width(after), width(before)) << rotation << " " << index;
      EXPECT_EQ(height(after), height(before)) << rotation << " " << index;
    }
  }
}

} // namespace
