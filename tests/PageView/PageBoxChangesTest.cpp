// A page view over an engine document follows page boxes changed on many
// pages at once, and reads the page tree once for all of them.
#include "EngineViewHarness.h"
#include "PageViewFakes.h"

#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

constexpr int kPages = 40;

class PageBoxChanges : public testing::Test {
protected:
  static void SetUpTestSuite() { StartEngine("page-box-changes"); }
  void TearDown() override { CloseEngineView(view_, std::move(doc_), pdDoc_); }

  void open()
  {
    std::vector<PageSpec> pages(kPages);
    for (PageSpec& p : pages) {
      p.width = 300;
      p.height = 400;
    }
    pdDoc_ = openDoc(makePdf(NewTestFile("page-box-changes", "pdf"), pages));
    ASSERT_NE(pdDoc_, nullptr);
    doc_ = std::make_unique<EngineViewDoc>(pdDoc_);
    view_ = OpenEngineView(doc_.get(), &prefs_, 800, 600);
  }

  // Every page turned by angle, one engine call per page as the page
  // operations and their undo records do, then one turn of the event loop.
  void turnAll(int16_t angle)
  {
    for (int32_t i = 0; i < kPages; ++i) {
      DDPage page = DDDocAcquirePage(pdDoc_, i);
      DDPageSetRotate(page, static_cast<int16_t>((DDPageGetRotate(page) + angle) % 360));
      DDPageRelease(page);
    }
    QApplication::processEvents();
  }

  void expectEveryPage(QSizeF size, int16_t rotation)
  {
    YSPageLayout& layout = *view_->getPageLayout();
    ASSERT_EQ(layout.numPages(), kPages);
    for (int64_t i = 0; i < kPages; ++i) {
      EXPECT_EQ(layout.getPageRect(i).size(), size) << i;
      EXPECT_EQ(layout.getPageRotate(i), rotation) << i;
    }
    // Each page below the one before it, a gap apart.
    for (int64_t i = 1; i < kPages; ++i)
      EXPECT_GT(layout.getPageRect(i).top(), layout.getPageRect(i - 1).bottom()) << i;
  }

  FakePrefs prefs_;
  FakeDocHosts hosts_;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<EngineViewDoc> doc_;
  std::unique_ptr<YSPageView> view_;
};

TEST_F(PageBoxChanges, TurningEveryPageAndBackIsLaidOutOnceEach)
{
  open();
  ASSERT_NE(view_, nullptr);
  expectEveryPage({300, 400}, 0);

  struct Step {
    int16_t angle;
    QSizeF size;
    int16_t rotation;
  };
  // The rotation, its undo and its redo.
  const Step steps[] = {{90, {400, 300}, 90}, {270, {300, 400}, 0}, {90, {400, 300}, 90}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.rotation);
    const int64_t readBefore = DDDocGetPageReadCount(pdDoc_);
    turnAll(step.angle);
    expectEveryPage(step.size, step.rotation);
    // The engine's own page loads plus one pass over the tree, not one
    // pass per page.
    EXPECT_LE(DDDocGetPageReadCount(pdDoc_) - readBefore, 3 * kPages);
  }
}

} // namespace
