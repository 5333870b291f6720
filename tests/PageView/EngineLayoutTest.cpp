// The layout over a real engine document: boxes, rotation and user unit
// read through the engine, and the engine page of the logical page.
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
    layout.pointToInfo({FloatToDUFixed(10), FloatToDUFixed(420)}, &info, 0);
    EXPECT_NEAR(info.x(), 0, 1e-3);
    EXPECT_NEAR(info.y(), 0, 1e-3);

    layout.setLogicalPageNum(1);
    DDPage page = layout.getPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(DDPageGetNumber(page), 1);
  }
  DDDocClose(doc);
}

} // namespace
