// The thumbnail panel over real documents without a page view: what a
// paint queues, how the render ticks keep their budget, what the rendered
// thumbnails hold, scrolling away and the labels.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/YSThumbnailCacheMgr.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVPrefNumbers.h"
#include "PageView/YSRenderClock.h"

#include <folvane/folvane.h>

#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using thumbnail_test::PageTest;

namespace {

class FakeClock final : public YSRenderClock {
public:
  double now() override { return t; }
  double t = 1000;
};

// Each slice takes 30 ms of the fake clock; a page needs `slices` of them.
class SlicedEngine final : public YSPageRenderEngine {
public:
  explicit SlicedEngine(FakeClock* clock, int slices) : clock_(clock), slices_(slices) {}
  void* begin(DDPage page, const _t_DURealMatrix*, int32_t, const _t_DUFixedRect*, bool,
              const _t_RipDeviceInfo* dev, void*) override
  {
    begun.push_back(DDPageGetNumber(page));
    sizes.emplace_back(dev->width, dev->height);
    left_ = slices_;
    return this;
  }
  int16_t interval(void*, int32_t budgetMs) override
  {
    EXPECT_EQ(budgetMs, 100);
    clock_->t += 0.03;
    return --left_ > 0 ? DD_DRAW_STATUS_MORE : DD_DRAW_STATUS_DONE;
  }
  _t_DDDrawError* end(void*, int16_t status) override
  {
    ended.push_back(status);
    return nullptr;
  }
  std::vector<int32_t> begun;
  std::vector<QSize> sizes;
  std::vector<int16_t> ended;

private:
  FakeClock* clock_;
  int slices_;
  int left_ = 0;
};

// Pages whose top-left quarter is blue.
const char* const kQuarter = "0 0 1 rg 0 396 306 396 re f";

class ThumbViewTest : public PageTest {
protected:
  void TearDown() override
  {
    panel.reset();
    YSThumbnailCacheMgr::shared().clear();
    YSPageLabels::setLogicalPageNumbersProc(nullptr);
    PageTest::TearDown();
  }

  YSDoc* openFile(std::vector<tessarin::test::PageSpec> pages, const std::string& catalog = "")
  {
    YSDoc* doc = openPath(tessarin::test::makePdf(folder() + "/grid.pdf", pages, catalog));
    EXPECT_NE(doc, nullptr);
    return doc;
  }

  // The panel of doc, shown at that size and painted once.
  YSThumbnailView* show(YSDoc* doc, int width, int height)
  {
    panel = std::make_unique<YSThumbnailPanel>(doc->dvDoc());
    panel->resize(width, height);
    panel->show();
    view()->renderQueue().setClock(&clock);
    view()->renderQueue().setEngine(engine.get());
    EXPECT_FALSE(panel->grab().isNull());
    return view();
  }

  YSThumbnailView* view() const { return panel->thumbnailView(); }

  // Ticks until the queue is empty; answers the number of ticks.
  int renderAll()
  {
    int ticks = 0;
    while (!view()->renderQueue().dirtyPages().empty() && ticks < 500) {
      view()->renderQueue().drawThumb();
      ++ticks;
    }
    return ticks;
  }

  // Renders through a recording engine whose pages take that many slices.
  SlicedEngine* useSlicedEngine(int slices)
  {
    auto sliced = std::make_unique<SlicedEngine>(&clock, slices);
    SlicedEngine* recorder = sliced.get();
    engine = std::move(sliced);
    return recorder;
  }

  FakeClock clock;
  std::unique_ptr<YSPageRenderEngine> engine;
  std::unique_ptr<YSThumbnailPanel> panel;
};

} // namespace

TEST_F(ThumbViewTest, APaintQueuesTheVisiblePagesAndTicksKeepTheirBudget)
{
  SlicedEngine* recorder = useSlicedEngine(3);
  YSDoc* doc = openFile(std::vector<tessarin::test::PageSpec>(12));
  // Index 5 on a 200 x 270 panel: two columns, rows 0 to 2 shown.
  YSThumbnailView* grid = show(doc, 200, 270);
  ASSERT_EQ(grid->numCols(), 2);
  EXPECT_EQ(grid->renderQueue().dirtyPages(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

  while (!grid->renderQueue().dirtyPages().empty()) {
    const double start = clock.t;
    grid->renderQueue().drawThumb();
    // The budget, plus the one slice that crossed it.
    EXPECT_LE(clock.t - start, YSThumbnailRenderQueue::kTickBudget + 0.03 + 1e-9);
    // A tick that leaves work ends only once its budget is used.
    if (!grid->renderQueue().dirtyPages().empty()) {
      EXPECT_GE(clock.t - start, YSThumbnailRenderQueue::kTickBudget - 1e-9);
    }
  }
  EXPECT_EQ(recorder->begun, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(recorder->ended, std::vector<int16_t>(6, DD_DRAW_STATUS_DONE));
  EXPECT_FALSE(grid->renderQueue().timerRunning());
  // Each bitmap has the pixel size the paint asks the cache for.
  const QRectF image = grid->getPageRect(0);
  EXPECT_EQ(recorder->sizes.front(),
            QSize(int(std::ceil(image.width() * grid->devicePixelRatioF())),
                  int(std::ceil(image.height() * grid->devicePixelRatioF()))));
  bool valid = false;
  EXPECT_FALSE(YSThumbnailCacheMgr::shared()
                   .findCache(doc->pdDoc(), 5, recorder->sizes.back().width(),
                              recorder->sizes.back().height(), 0, &valid)
                   .isNull());
  EXPECT_TRUE(valid);
  // Drawn again from the cache, nothing queues.
  panel->grab();
  EXPECT_TRUE(grid->renderQueue().dirtyPages().empty());
}

TEST_F(ThumbViewTest, ARenderedThumbnailShowsThePageAsTheEngineDrawsIt)
{
  tessarin::test::PageSpec upright;
  upright.content = kQuarter;
  tessarin::test::PageSpec turned = upright;
  turned.rotate = 90;
  YSDoc* doc = openFile({upright, turned});
  DDDoc pd = doc->pdDoc();
  YSThumbnailView* grid = show(doc, 300, 300);
  EXPECT_EQ(grid->renderQueue().dirtyPages(), (std::vector<int32_t>{0, 1}));
  renderAll();

  // The upright page drawn by the engine at the thumbnail's size, with a
  // matrix written out here.
  const QSize size = grid->bitmapSize(0);
  bool valid = false;
  const QImage thumb =
      YSThumbnailCacheMgr::shared().findCache(pd, 0, size.width(), size.height(), 0, &valid);
  ASSERT_FALSE(thumb.isNull());
  EXPECT_TRUE(valid);
  QImage expected(size, QImage::Format_RGBA8888_Premultiplied);
  expected.fill(Qt::white);
  _t_RipDeviceInfo device{};
  device.size = sizeof device;
  device.format = DD_RIP_FORMAT_RGBA;
  device.width = size.width();
  device.height = size.height();
  device.rowBytes = static_cast<int32_t>(expected.bytesPerLine());
  device.antialiasText = device.antialiasGraphics = device.antialiasImages = 1;
  device.smoothThinLines = 1;
  const _t_DURealMatrix matrix{float(size.width() / 612.0),  0, 0,
                               float(size.height() / 792.0), 0, 0};
  DDPage page = DDDocAcquirePage(pd, 0);
  DDPageDrawContentsToMemoryExV3(page, &matrix, DD_DRAW_ANNOTS, nullptr, 0, &device,
                                 expected.bits(), nullptr, nullptr);
  DDPageRelease(page);
  int differing = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      if (thumb.pixel(x, y) != expected.pixel(x, y))
        ++differing;
  EXPECT_EQ(differing, 0);

  // Blue where the page shows its marked quarter: top left upright, top
  // right when the page turns by 90 degrees.
  const QImage turnedThumb = YSThumbnailCacheMgr::shared().findCache(
      pd, 1, grid->bitmapSize(1).width(), grid->bitmapSize(1).height(), 90);
  ASSERT_FALSE(turnedThumb.isNull());
  EXPECT_GT(turnedThumb.width(), turnedThumb.height());
  const auto blue = [](const QImage& i, double fx, double fy) {
    return i.pixelColor(int(i.width() * fx), int(i.height() * fy)) == QColor(0, 0, 255);
  };
  EXPECT_TRUE(blue(thumb, 0.25, 0.25));
  EXPECT_FALSE(blue(thumb, 0.75, 0.75));
  EXPECT_TRUE(blue(turnedThumb, 0.75, 0.25));
  EXPECT_FALSE(blue(turnedThumb, 0.25, 0.25));
}

TEST_F(ThumbViewTest, PagesScrolledAwayLeaveTheQueue)
{
  useSlicedEngine(50);
  YSDoc* doc = openFile(std::vector<tessarin::test::PageSpec>(40));
  YSThumbnailView* grid = show(doc, 200, 270);
  grid->renderQueue().drawThumb();
  ASSERT_TRUE(grid->renderQueue().rendering());
  panel->verticalScrollBar()->setValue(panel->verticalScrollBar()->maximum());
  // The pages at the top went, the render of page 0 with them.
  EXPECT_TRUE(grid->renderQueue().dirtyPages().empty());
  EXPECT_FALSE(grid->renderQueue().rendering());
  panel->grab();
  int32_t first = -1, last = -1;
  grid->getVisiblePage(&first, &last);
  const std::vector<int32_t>& queued = grid->renderQueue().dirtyPages();
  ASSERT_FALSE(queued.empty());
  EXPECT_GE(queued.front(), first);
  EXPECT_EQ(queued.back(), 39);
}

TEST_F(ThumbViewTest, APageTheEngineCannotMeasureGetsNoImageAndNoBitmap)
{
  SlicedEngine* recorder = useSlicedEngine(1);
  YSDoc* doc = openFile(std::vector<tessarin::test::PageSpec>(2));
  YSThumbnailView* grid = show(doc, 300, 300);
  renderAll();
  recorder->begun.clear();
  // The engine raises for a page it does not have.
  EXPECT_EQ(grid->getPageSize(2), QSizeF(0, 0));
  EXPECT_TRUE(grid->getPageRect(2).isEmpty());
  EXPECT_TRUE(grid->bitmapSize(2).isEmpty());
  grid->renderQueue().addDirtyPage(2);
  grid->renderQueue().drawThumb();
  EXPECT_TRUE(grid->renderQueue().dirtyPages().empty());
  EXPECT_TRUE(recorder->begun.empty());
  EXPECT_FALSE(grid->renderQueue().timerRunning());
}

TEST_F(ThumbViewTest, LabelsFollowTheLogicalNumberingAndLongOnesEndInAnEllipsis)
{
  useSlicedEngine(1);
  YSDoc* doc = openFile(std::vector<tessarin::test::PageSpec>(3),
                        "/PageLabels << /Nums [0 << /S /D /P (Appendix chapter section ) >>] >>");
  YSThumbnailView* grid = show(doc, 300, 300);
  const QRectF cell = grid->getThumbRect(2);
  const QSizeF size = grid->getPageSize(2);
  const QRectF label = grid->getLabelRect(cell, size, 2);
  EXPECT_EQ(grid->labelText(2), "Appendix chapter section 3");
  EXPECT_EQ(label.width(), cell.width());
  EXPECT_TRUE(grid->labelShown(2, label).endsWith(QChar(0x2026)));

  YSPageLabels::setLogicalPageNumbersProc([] { return false; });
  YSThumbnailView::prefDidChange(kDVPrefUseLogicalPageNumber, grid);
  EXPECT_EQ(grid->labelText(2), "3");
  EXPECT_EQ(grid->labelShown(2, grid->getLabelRect(cell, size, 2)), "3");
}

TEST_F(ThumbViewTest, SizeStepsStopAtTheTableEndsAndAreRemembered)
{
  useSlicedEngine(1);
  YSDoc* doc = openFile(std::vector<tessarin::test::PageSpec>(3));
  YSThumbnailView* grid = show(doc, 300, 300);
  ASSERT_EQ(grid->indexOfThumbSize(), 5);
  for (int i = 0; i < 20; ++i)
    grid->thumbnailResize(1);
  EXPECT_EQ(grid->indexOfThumbSize(), 0);
  EXPECT_FALSE(grid->thumbnailCanResize(1));
  EXPECT_TRUE(grid->thumbnailCanResize(0));
  EXPECT_FALSE(grid->thumbnailCanResize(7));
  grid->thumbnailResize(7);
  EXPECT_EQ(grid->indexOfThumbSize(), 1);
  EXPECT_EQ(DVAppGetPrefInt(YSThumbnailView::kPrefSection, YSThumbnailView::kPrefSizeIndex, -1), 1);
  // A new panel starts at the stored size.
  show(doc, 300, 300);
  EXPECT_EQ(view()->indexOfThumbSize(), 1);
  DVAppSetPrefInt(YSThumbnailView::kPrefSection, YSThumbnailView::kPrefSizeIndex, 5);
}
