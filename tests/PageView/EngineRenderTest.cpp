// Pages rendered through the page view's incremental renderer against the
// engine's own full-page render at the same zoom: whole-page bitmaps at
// backing scales 1 and 2, tiles of a large page, and what paint composites.
#include "PageViewFakes.h"

#include "DVAPI/DVPrefs.h"
#include "DVAPI/RipDeviceInfo.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageBitmapPool.h"
#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageRenderer.h"
#include "PageView/YSPageView.h"
#include "PageView/YSRenderClock.h"
#include "common/TestEnv.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

using namespace tessarin::test;

namespace {

using EngineDoc = EngineViewDoc;

// The engine's renderer, given all the time it wants, so that each page is
// drawn in one call however busy the machine is; it counts the renders.
class UnhurriedEngine final : public YSPageRenderEngine {
public:
  int begins = 0;
  void* begin(DDPage page, const _t_DURealMatrix* m, int32_t flags,
              const _t_DUFixedRect* updateRect, bool hasUpdateRect, const _t_RipDeviceInfo* dev,
              void* pixels) override
  {
    ++begins;
    return engine()->begin(page, m, flags, updateRect, hasUpdateRect, dev, pixels);
  }
  int16_t interval(void* handle, int32_t) override { return engine()->interval(handle, 100000); }
  _t_DDDrawError* end(void* handle, int16_t lastStatus) override
  {
    return engine()->end(handle, lastStatus);
  }
};

class EngineRender : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    const std::string tmp = processTempRoot() + "/engine-render-tmp";
    std::filesystem::create_directories(tmp);
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, tmp.c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
  }
  // The engine stays up for the rest of the process: the shared page-image
  // cache registered its notifications with it once, and a finished engine
  // forgets them.

  void SetUp() override { YSPageCacheMgr::shared().clear(); }
  void TearDown() override { YSPageCacheMgr::shared().clear(); }

  std::string folder()
  {
    const std::string dir = processTempRoot() + "/engine-render";
    std::filesystem::create_directories(dir);
    return dir;
  }

  void open(std::unique_ptr<ScaledView>& view, EngineDoc& doc, double scale)
  {
    view = std::make_unique<ScaledView>(&prefs_);
    view->scale = scale;
    view->setRenderEngine(&engine_);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(800, 900);
    view->show();
    view->viewDidLoad(&doc, nullptr);
    YSPageLayout& l = *view->getPageLayout();
    l.layoutMode = 2;
    l.zoomType = 0;
    l.zoom = 1.0;
    l.calcLayout();
    view->setClientRect(QRectF(0, 0, 1, 1));
    l.recalcVisiblePage();
    QApplication::processEvents();
  }

  // Paints `area` (view points) as the screen would, at the view's scale.
  static QImage paint(ScaledView& view, const QRectF& area)
  {
    QImage out((area.size() * view.scale).toSize(), QImage::Format_RGBA8888_Premultiplied);
    out.setDevicePixelRatio(view.scale);
    QPainter p(&out);
    p.translate(-area.topLeft());
    view.drawRect(p, area);
    return out;
  }

  static void drain(ScaledView& view)
  {
    for (int i = 0; i < 2000 && !view.dirtyPages().empty(); ++i)
      view.drawTimerMethod();
    ASSERT_TRUE(view.dirtyPages().empty());
  }

  // The engine's own render of the whole page at the view's page-to-device
  // matrix, over white: its interval renderer run to the end in one call,
  // or its synchronous memory render.
  static QImage reference(ScaledView& view, int64_t pageNum, bool interval = true)
  {
    YSPageLayout& l = *view.getPageLayout();
    const QSize size = l.pageBitmapSize(pageNum);
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    _t_DURealMatrix m;
    l.getPageToDevRealMatrix(&m, pageNum);
    m.b = -m.b;
    m.d = -m.d;
    m.v = float(size.height()) - m.v;
    _t_RipDeviceInfo dev;
    FillRipDeviceinfo(&dev, size.width(), size.height(), int32_t(image.bytesPerLine() / 4));
    DDPage page = DDDocAcquirePage(l.pdDoc(), int32_t(pageNum));
    if (interval) {
      void* h = DDPageDrawBeginRGBA(page, &m, 0, nullptr, 0, &dev, image.bits(), nullptr, nullptr,
                                    0x10000);
      int16_t status;
      do
        status = DDPageDrawIntervalRGBA(h, 100000);
      while (status == DD_DRAW_STATUS_MORE);
      DUfree(DDPageDrawEndRGBA(h, status));
    } else {
      DDPageDrawContentsToMemoryExV3(page, &m, 0, nullptr, 0, &dev, image.bits(), nullptr, nullptr);
    }
    DDPageRelease(page);
    return image;
  }

  // The largest difference of one colour component.
  static int maxDelta(const QImage& a, const QImage& b)
  {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      }
    return worst;
  }

  // Pixels of `shot` (painted from `origin` at the view's scale) over the
  // page rectangle equal the reference.
  static int64_t differingPixels(const QImage& shot, const QImage& ref, QPoint at)
  {
    int64_t differ = 0;
    for (int y = 0; y < ref.height(); ++y)
      for (int x = 0; x < ref.width(); ++x)
        if (shot.pixel(at.x() + x, at.y() + y) != ref.pixel(x, y))
          ++differ;
    return differ;
  }

  FakePrefs prefs_;
  UnhurriedEngine engine_;
};

const char* kContent = "0.9 0.2 0.2 rg 20 20 120 80 re f 0 0 1 RG 2 w 10 10 m 280 190 l S "
                       "BT /F1 18 Tf 0 g 30 150 Td (Sharp text, 1:1) Tj ET "
                       "0.2 0.7 0.3 rg 200 40 m 260 40 260 120 200 120 c f";

const char* kFills =
    "0.9 0.2 0.2 rg 20 20 120 80 re f BT /F1 18 Tf 0 g 30 150 Td (Sharp text) Tj ET "
    "0.2 0.7 0.3 rg 200 40 m 260 40 260 120 200 120 c f";

TEST_F(EngineRender, PageImagesMatchTheEnginesRenderAtBackingScales1And2)
{
  std::vector<PageSpec> pages(3);
  for (PageSpec& p : pages) {
    p.width = 300;
    p.height = 200;
    p.content = kContent;
  }
  pages[1].rotate = 90;
  DDDoc pdDoc = openDoc(makePdf(folder() + "/pages.pdf", pages));
  ASSERT_NE(pdDoc, nullptr);
  {
    EngineDoc doc(pdDoc);
    for (double scale : {1.0, 2.0}) {
      SCOPED_TRACE(scale);
      std::unique_ptr<ScaledView> view;
      open(view, doc, scale);
      const QRectF client = view->clientRect();
      paint(*view, client);
      drain(*view);
      const QImage shot = paint(*view, client);
      YSPageLayout& l = *view->getPageLayout();
      for (int64_t page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const QRectF r = l.getPageRect(page);
        ASSERT_TRUE(client.contains(r));
        const QImage ref = reference(*view, page);
        const YSPageDrawCache* cache = view->findDrawCache(page);
        ASSERT_NE(cache, nullptr);
        EXPECT_FALSE(cache->isBlurry);
        EXPECT_EQ(cache->pageImage, ref) << "the rendered bitmap";
        // What paint composites over the page rectangle.
        const QPoint at = ((r.topLeft() - client.topLeft()) * scale).toPoint();
        EXPECT_EQ(differingPixels(shot, ref, at), 0) << "the painted page";
        // The sharp content image went into the shared cache.
        EXPECT_EQ(l.findCache(page), ref);
        // The engine's synchronous render differs from its interval
        // renderer by a few levels on stroke edges only.
        EXPECT_LE(maxDelta(reference(*view, page, false), ref), 16);
      }
      view->willClose();
    }
  }
  DDDocClose(pdDoc);
}

TEST_F(EngineRender, ALargeDocumentShowsItsFirstPageSharpReadingOnlyWhatItShows)
{
  DDDoc pdDoc = openDoc(makePdf(folder() + "/large.pdf", 3000));
  ASSERT_NE(pdDoc, nullptr);
  {
    EngineDoc doc(pdDoc);
    std::unique_ptr<ScaledView> view;
    open(view, doc, 1.0);
    paint(*view, view->clientRect());
    drain(*view);
    YSPageLayout& l = *view->getPageLayout();
    ASSERT_EQ(l.numPages(), 3000);
    const YSPageDrawCache* cache = view->findDrawCache(0);
    ASSERT_NE(cache, nullptr);
    EXPECT_FALSE(cache->isBlurry);
    EXPECT_EQ(cache->pageImage, reference(*view, 0)) << "page 1 sharp";
    view->willClose();
  }
  // The layout read every page's box in one pass; beyond that, only the
  // shown pages and the few built ahead were loaded.
  EXPECT_LE(DDDocGetPageReadCount(pdDoc), 3000 + 8);
  DDDocClose(pdDoc);
}

// A view that gets its size after its document renders its current page
// on the worker meanwhile, and its first paint shows that page sharp: the
// engine's render, with nothing of it left to draw.
TEST_F(EngineRender, TheFirstPaintShowsThePageRenderedAheadSharp)
{
  std::vector<PageSpec> pages(2);
  for (PageSpec& p : pages) {
    p.width = 300;
    p.height = 200;
    p.content = kContent;
  }
  DDDoc pdDoc = openDoc(makePdf(folder() + "/ahead.pdf", pages));
  ASSERT_NE(pdDoc, nullptr);
  {
    EngineDoc doc(pdDoc);
    auto view = std::make_unique<ScaledView>(&prefs_);
    view->setRenderEngine(&engine_);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewDidLoad(&doc, nullptr);
    YSPageLayout& l = *view->getPageLayout();
    l.layoutMode = 2;
    l.zoomType = 0;
    l.zoom = 1.0;
    view->resize(800, 900);
    view->show(); // sized: the first page goes to the worker
    const QRectF client = view->clientRect();
    const QImage shot = paint(*view, client);
    const QImage ref = reference(*view, 0);
    const QRectF r = l.getPageRect(0);
    ASSERT_TRUE(client.contains(r));
    EXPECT_EQ(l.findCache(0), ref);
    EXPECT_EQ(differingPixels(shot, ref, (r.topLeft() - client.topLeft()).toPoint()), 0);
    for (const auto& entry : view->dirtyPages()) {
      if (entry->pageNum == 0) {
        EXPECT_FALSE(entry->needsDisplay || entry->pageImage.isNull()) << "page 1 left to draw";
      }
    }
    view->willClose();
  }
  DDDocClose(pdDoc);
}

// The page the timer will draw first is rendered on the worker while the
// timer's first delay runs, ahead of any neighbour, and the step takes that
// image instead of rendering the page again.
TEST_F(EngineRender, TheFirstQueuedPageIsRenderedDuringTheTimersDelay)
{
  DDDoc pdDoc = openDoc(makePdf(folder() + "/queued.pdf", 6));
  ASSERT_NE(pdDoc, nullptr);
  std::mutex mutex;
  std::vector<int64_t> prepared;
  YSPageRenderer renderer([&](const YSPageRenderer::Request& r) {
    std::lock_guard lock(mutex);
    prepared.push_back(r.page);
  });
  UnhurriedEngine counting;
  {
    EngineDoc doc(pdDoc);
    std::unique_ptr<ScaledView> view;
    open(view, doc, 1.0);
    view->setPageRenderer(&renderer);
    view->setRenderEngine(&counting);
    // Nothing drawn yet, nothing queued.
    view->cancelDraw();
    view->clearDrawCache();
    YSPageCacheMgr::shared().clear();
    renderer.waitIdle();
    prepared.clear();
    paint(*view, view->clientRect());
    ASSERT_TRUE(view->drawTimerActive());
    const int64_t first = view->dirtyPages().front()->pageNum;
    renderer.waitIdle();
    EXPECT_TRUE(prepared.empty()) << "rendered whole, not only listed";
    view->drawTimerMethod();
    EXPECT_EQ(counting.begins, 0) << "the step took the worker's image";
    EXPECT_EQ(view->getPageLayout()->findCache(first), reference(*view, first));
    drain(*view);
    view->willClose();
    view->setPageRenderer(nullptr);
    view->setRenderEngine(&engine_);
  }
  DDDocClose(pdDoc);
}

TEST_F(EngineRender, TilesOfALargePageAddUpToTheEnginesRender)
{
  // 2900 x 2900 points: over 8,388,608 pixels, so drawn in tiles.
  std::vector<PageSpec> pages(1);
  pages[0].width = 2900;
  pages[0].height = 2900;
  pages[0].content = "q 9 0 0 9 0 0 cm ";
  pages[0].content.append(kFills).append(" Q");
  DDDoc pdDoc = openDoc(makePdf(folder() + "/large.pdf", pages));
  ASSERT_NE(pdDoc, nullptr);
  {
    EngineDoc doc(pdDoc);
    std::unique_ptr<ScaledView> view;
    open(view, doc, 1.0);
    YSPageLayout& l = *view->getPageLayout();
    const QRectF r = l.getPageRect(0);
    paint(*view, view->clientRect());
    view->addDirtyRectIfExists(0, l.getPageGrayRect(0));
    drain(*view);
    const YSPageDrawCache* cache = view->findDrawCache(0);
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->pageImage.isNull());
    EXPECT_GE(cache->tiles.size(), 9u);
    const QImage shot = paint(*view, r);
    const QImage ref = reference(*view, 0);
    // Identical but for a few pixels: where the border of a tile, or of one
    // of the bands the engine draws side by side, cuts a curved edge, the
    // rasteriser's edge clipping may move its coverage by a few levels.
    int64_t differing = 0;
    for (int y = 0; y < ref.height(); ++y)
      for (int x = 0; x < ref.width(); ++x)
        differing += shot.pixel(x, y) != ref.pixel(x, y) ? 1 : 0;
    EXPECT_LT(differing, 200);
    EXPECT_LE(maxDelta(shot.convertToFormat(ref.format()), ref), 16);
    EXPECT_TRUE(view->dirtyPages().empty()) << "every tile is clean";
    view->willClose();
  }
  DDDocClose(pdDoc);
}

TEST_F(EngineRender, ContentChangesMakeSharedImagesStale)
{
  DDDoc pdDoc = openDoc(makePdf(folder() + "/notify.pdf", 2));
  ASSERT_NE(pdDoc, nullptr);
  YSPageCacheMgr& cache = YSPageCacheMgr::shared();
  QImage image(4, 4, QImage::Format_RGBA8888_Premultiplied);
  image.fill(Qt::white);
  cache.addCache(image, pdDoc, 1, 0);
  cache.addCache(image, pdDoc, 0, 0);
  DDPage page = DDDocAcquirePage(pdDoc, 1);
  DDPageNotifyContentsDidChange(page, 1);
  DDPageRelease(page);
  ASSERT_EQ(cache.caches().size(), 2u);
  EXPECT_TRUE(cache.caches()[0].isDirty());
  EXPECT_FALSE(cache.caches()[1].isDirty());
  // Closing the document drops its images.
  DDDocClose(pdDoc);
  EXPECT_TRUE(cache.caches().empty());
}

// Scrolling renders, on the worker, the pages the scroll reaches next, in
// its direction and sharp; painting such a page shows the engine's render of
// it at once, with no render of its own left to run.
TEST_F(EngineRender, AScrollRendersThePagesAheadInItsDirectionSharp)
{
  std::vector<PageSpec> pages(32);
  for (PageSpec& p : pages)
    p.content = std::string("q 2 0 0 2 0 0 cm ") + kFills + " Q";
  pages[18].rotate = 90;
  DDDoc pdDoc = openDoc(makePdf(folder() + "/ahead.pdf", pages));
  ASSERT_NE(pdDoc, nullptr);
  {
    EngineDoc doc(pdDoc);
    std::unique_ptr<ScaledView> view;
    open(view, doc, 1.0);
    YSPageLayout& l = *view->getPageLayout();
    const QSizeF size = view->clientRect().size();
    auto scrollTo = [&](int64_t page) {
      view->setClientRect(QRectF(QPointF(0, l.getPageRect(page).top()), size));
      paint(*view, view->clientRect());
      YSPageRenderer::shared().waitIdle();
    };
    paint(*view, view->clientRect());
    drain(*view);
    paint(*view, view->clientRect()); // the neighbours are prepared
    YSPageRenderer::shared().waitIdle();

    struct Step {
      std::vector<int64_t> path; // the pages scrolled to
      int64_t shown;             // a page not drawn yet, painted next
    } steps[] = {
        {{8}, 10},      // forward: the page after those shown
        {{24, 20}, 18}, // back: a page before those shown, turned
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.shown);
      for (int64_t page : step.path)
        scrollTo(page);
      ASSERT_TRUE(l.findCache(step.shown).isNull()) << "not drawn yet";
      view->setClientRect(QRectF(QPointF(0, l.getPageRect(step.shown).top()), size));
      const QImage shot = paint(*view, view->clientRect());
      const QImage ref = reference(*view, step.shown);
      EXPECT_EQ(l.findCache(step.shown), ref) << "the worker's render, shared";
      const QPoint at =
          (l.getPageRect(step.shown).topLeft() - view->clientRect().topLeft()).toPoint();
      // The turned page is wider than the view: its part in view.
      const QRect seen = QRect(at, ref.size()) & shot.rect();
      EXPECT_EQ(differingPixels(shot.copy(seen), ref.copy(seen.translated(-at)), QPoint()), 0)
          << "shown sharp at once";
      for (const auto& entry : view->dirtyPages())
        if (entry->pageNum == step.shown)
          EXPECT_FALSE(entry->pageImage.isNull()) << "no render of its own queued";
    }
    view->willClose();
  }
  DDDocClose(pdDoc);
}
// Closing a document gives its page memory back: no page bitmap kept in the
// pool for a next page, no image of it in the shared cache.
TEST_F(EngineRender, ClosingADocumentGivesBackItsPageMemory)
{
  DDDoc pdDoc = openDoc(makePdf(folder() + "/close.pdf", 6));
  ASSERT_NE(pdDoc, nullptr);
  {
    EngineDoc doc(pdDoc);
    std::unique_ptr<ScaledView> view;
    open(view, doc, 2.0); // page bitmaps big enough to be pooled
    paint(*view, view->clientRect());
    drain(*view);
    view->willClose();
  }
  YSPageRenderer::shared().waitIdle();
  // Images dropped while the document is open go back to the pool.
  YSPageCacheMgr::shared().clear(pdDoc);
  ASSERT_GT(YSPageBitmapPool::shared().pooledBytes(), 0u);
  DDDocClose(pdDoc);
  QCoreApplication::processEvents();
  EXPECT_EQ(YSPageBitmapPool::shared().pooledBytes(), 0u);
  EXPECT_TRUE(std::none_of(YSPageCacheMgr::shared().caches().begin(),
                           YSPageCacheMgr::shared().caches().end(),
                           [&](const auto& c) { return c.pdDoc == pdDoc; }));
}

// A closed document leaves nothing of it in the shared cache: neither its
// pages' images nor the previews they left.
TEST_F(EngineRender, ClosingADocumentDropsItsImagesAndPreviews)
{
  DDDoc pdDoc = openDoc(makePdf(folder() + "/previews.pdf", 3));
  ASSERT_NE(pdDoc, nullptr);
  YSPageCacheMgr& cache = YSPageCacheMgr::shared();
  const auto ofDoc = [&](const std::vector<YSPageCacheMgr::YSPageCache>& tier) {
    return std::count_if(tier.begin(), tier.end(), [&](const auto& c) { return c.pdDoc == pdDoc; });
  };
  {
    EngineDoc doc(pdDoc);
    std::unique_ptr<ScaledView> view;
    open(view, doc, 1.0);
    paint(*view, view->clientRect());
    drain(*view);
    view->willClose();
  }
  YSPageRenderer::shared().waitIdle();
  ASSERT_GT(ofDoc(cache.caches()), 0);
  ASSERT_GT(ofDoc(cache.previews()), 0);
  DDDocClose(pdDoc);
  EXPECT_EQ(ofDoc(cache.caches()), 0);
  EXPECT_EQ(ofDoc(cache.previews()), 0);
}

} // namespace
