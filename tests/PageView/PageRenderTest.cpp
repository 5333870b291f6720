// The incremental renderer and the compositing paint over a fake engine and
// an injected clock: queue order, step budgets, timers, tiles and reduced
// images, stopped renders, and what paint draws and queues.
#include "PageViewFakes.h"

#include "Common/AlertSink.h"
#include "DVAPI/YSDVPrefs.h"
#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSRenderClock.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Time in seconds that stands still until a test or FakeEngine moves it, so step budgets can be
// checked exactly on a machine of any speed.
class FakeClock : public YSRenderClock {
public:
  double now() override { return t; }
  double t = 1000.0;
};

// Each interval spends its whole budget on the clock; a render completes
// after `intervalsPerRender` intervals (or answers `status` when set).
class FakeEngine : public YSPageRenderEngine {
public:
  // The arguments of one begin call, the device record copied by value so that tests can read it
  // after the render has ended.
  struct Begin {
    QSize size;
    int32_t flags;
    bool hasUpdate;
    _t_RipDeviceInfo dev;
  };
  explicit FakeEngine(FakeClock& clock) : clock_(clock) {}
  void* begin(DDPage, const _t_DURealMatrix*, int32_t flags, const _t_DUFixedRect*,
              bool hasUpdateRect, const _t_RipDeviceInfo* dev, void* pixels) override
  {
    begins.push_back({QSize(dev->width, dev->height), flags, hasUpdateRect, *dev});
    // Mark the bitmap so published images can be told apart.
    auto* p = static_cast<uint32_t*>(pixels);
    // With the bytes in RGBA order on a little-endian machine this is opaque red. Only the first
    // pixel is marked, so tests look for it at a page's top left corner.
    p[0] = 0xff0000ffu;
    left_ = intervalsPerRender;
    return this;
  }
  // The clock moves by the smaller of budget and cost: a budget of 100 ms with costMs 20 adds 0.02
  // s, and the default cost uses the budget up. The answer is 2 while intervals remain and 3 on
  // the last one. A status of 0 or more is answered instead and leaves the count alone.
  int16_t interval(void*, int32_t budgetMs) override
  {
    budgets.push_back(budgetMs);
    clock_.t += std::min(budgetMs, costMs) / 1000.0;
    if (status >= 0)
      return int16_t(status);
    return --left_ <= 0 ? 3 : 2;
  }
  // Null when there is no error. Otherwise the list holds the error followed by a zero entry; it
  // goes to the caller, and no pointer to it is kept here.
  _t_DDDrawError* end(void*, int16_t) override
  {
    ++ends;
    if (!errorCode)
      return nullptr;
    auto* list = static_cast<_t_DDDrawError*>(DUmalloc(2 * sizeof(_t_DDDrawError)));
    list[0] = {errorCode, 0};
    list[1] = {0, 0};
    return list;
  }

  std::vector<Begin> begins;
  std::vector<int32_t> budgets;
  int ends = 0;
  // Read in begin(), so a change counts from the next render. Values below 1 act as 1, since the
  // first interval already answers 3.
  int intervalsPerRender = 1;
  // Clock time one interval takes, at most its budget.
  int32_t costMs = 1 << 30;
  // Negative means that the interval count decides the answer.
  int status = -1;
  uint32_t errorCode = 0;

private:
  FakeClock& clock_;
  int left_ = 0;
};

// Takes the place of the installed alert sink for its lifetime and puts the earlier one back.
// Declared before a Rig it is destroyed after it, so the view's closing still finds a sink.
class CountingAlerts : public AlertSink {
public:
  CountingAlerts() { previous_ = InstallAlertSink(this); }
  ~CountingAlerts() override { InstallAlertSink(previous_); }
  void alertNote(const char* message) override { notes.push_back(message ? message : ""); }
  bool alertConfirm(const char*) override { return true; }
  int16_t alert(int32_t, const char*, const char*, const char*, const char*, int32_t) override
  {
    return 1;
  }
  std::vector<std::string> notes;

private:
  AlertSink* previous_;
};

class SavingDoc : public FakeDoc {
public:
  using FakeDoc::FakeDoc;
  bool isSaving() const override { return saving; }
  bool saving = false;
};

// A view over a fake document, clock and engine. The shared page cache belongs to the whole
// process, so it is emptied at both ends; otherwise images of one test would be drawn in the next
// and nothing would be queued.
struct Rig {
  explicit Rig(std::vector<FakePage> pages, double scale = 1.0, int w = 800, int h = 600)
      : doc(std::move(pages)), engine(clock)
  {
    YSPageCacheMgr::shared().clear();
    view = std::make_unique<ScaledView>(&prefs);
    view->scale = scale;
    // Without scroll bars the visible area doesn't depend on the platform's bar width, and tests
    // can count on which pages are visible.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(w, h);
    view->show();
    // Clock and engine are put in place before the document loads and events run, so any early
    // step already uses the fakes.
    view->setRenderClock(&clock);
    view->setRenderEngine(&engine);
    view->viewDidLoad(&doc, nullptr);
    QApplication::processEvents();
  }
  ~Rig()
  {
    view->willClose();
    YSPageCacheMgr::shared().clear();
  }
  // Setting the fields does nothing until calcLayout. The client rectangle then goes to the
  // origin, and only after that is the visible range worked out, as it depends on both.
  void layOut(int16_t mode, double zoom)
  {
    YSPageLayout& l = layout();
    l.layoutMode = mode;
    l.zoomType = 0;
    l.zoom = zoom;
    l.calcLayout();
    view->setClientRect(QRectF(0, 0, 1, 1));
    l.recalcVisiblePage();
  }
  YSPageLayout& layout() { return *view->getPageLayout(); }
  // One paint of the visible area into an image, as the screen would.
  QImage paint()
  {
    const QRectF client = view->clientRect();
    // With the pixel ratio set, painting is in points: a client of 800 x 600 at scale 2 fills 1600
    // x 1200 pixels. The translation brings the client's top left corner, in document coordinates,
    // to the image's corner.
    QImage out((client.size() * view->scale).toSize(), QImage::Format_RGBA8888_Premultiplied);
    out.setDevicePixelRatio(view->scale);
    QPainter p(&out);
    p.translate(-client.topLeft());
    view->drawRect(p, client);
    return out;
  }
  // Steps until the queue empties (bounded).
  int drain()
  {
    // Steps are called directly, with no waiting for the timer. The count answered tells how many
    // were needed, and the limit of 500 keeps a queue that never empties from hanging the test.
    int steps = 0;
    while (!view->dirtyPages().empty() && steps < 500) {
      view->drawTimerMethod();
      ++steps;
    }
    return steps;
  }

  // Members are destroyed from the last up, so the view goes while the document, clock and engine
  // it points to still exist. The clock comes before the engine, which holds a reference to it.
  FakePrefs prefs;
  SavingDoc doc;
  FakeClock clock;
  FakeEngine engine;
  std::unique_ptr<ScaledView> view;
};

TEST(Renderer, PaintNeverRendersItQueuesAndStartsTheTimer)
{
  Rig rig(uniformPages(3));
  rig.layOut(2, 0.5);
  const QImage shot = rig.paint();
  // The paint found no image, yet it must not call the engine itself; the work waits in the queue
  // for the timer's first step.
  EXPECT_TRUE(rig.engine.begins.empty());
  ASSERT_FALSE(rig.view->dirtyPages().empty());
  EXPECT_TRUE(rig.view->drawTimerActive());
  EXPECT_DOUBLE_EQ(rig.view->drawTimerFirstDelay(), 0.01);
  // White where a page has no image yet.
  const QPointF c = rig.layout().getPageRect(0).center() - rig.view->clientRect().topLeft();
  EXPECT_EQ(shot.pixel(c.toPoint()), 0xffffffffu);

  // A second paint only widens the queued entries.
  const size_t queued = rig.view->dirtyPages().size();
  rig.paint();
  EXPECT_EQ(rig.view->dirtyPages().size(), queued);

  rig.drain();
  EXPECT_FALSE(rig.view->drawTimerActive());
  // One render for each queued entry, so the second paint added no work.
  EXPECT_EQ(rig.engine.begins.size(), queued);
  // Painted again: the rendered images, and nothing new queued.
  const QImage after = rig.paint();
  EXPECT_TRUE(rig.view->dirtyPages().empty());
  // The corner is read because the fake engine colours only the first pixel of a bitmap.
  const QPointF topLeft = rig.layout().getPageRect(0).topLeft() - rig.view->clientRect().topLeft();
  EXPECT_EQ(QColor(after.pixel(topLeft.toPoint())), QColor(Qt::red));
}

// The timer is set a little early, as the event loop may wake it late; its
// first step still never comes before the first delay has passed.
TEST(Renderer, TheFirstStepComesNoSoonerThanItsDelay)
{
  Rig rig(uniformPages(1));
  rig.layOut(2, 0.5);
  for (int round = 0; round < 3; ++round) {
    // All three have to be emptied. An image left in either cache would serve the paint, which
    // would then queue nothing and start no timer.
    rig.view->cancelDraw();
    rig.view->clearDrawCache();
    YSPageCacheMgr::shared().clear();
    rig.engine.begins.clear();
    // Real time, not the fake clock, as the Qt timer itself is under test.
    QElapsedTimer since;
    since.start();
    rig.paint();
    ASSERT_TRUE(rig.view->drawTimerActive());
    // The event loop sleeps until something arrives, so the limit of 5000 ms is looked at only
    // between events.
    while (rig.engine.begins.empty() && since.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_FALSE(rig.engine.begins.empty());
    // 10,000,000 ns are the 0.01 s that drawTimerFirstDelay answers when idle.
    EXPECT_GE(since.nsecsElapsed(), 10'000'000) << "round " << round;
  }
}

TEST(Renderer, TheDeviceRecordCarriesTheDisplaySettings)
{
  // Put back however the test ends.
  struct Restore {
    uint16_t saved = YSDVPrefs::shared().bSmoothThinLine;
    ~Restore() { YSDVPrefs::shared().bSmoothThinLine = saved; }
  } restore;
  for (uint16_t smooth : {uint16_t(0), uint16_t(1)}) {
    // Set before the rig exists, so the value is in force for everything the view does, up to
    // filling the device record.
    YSDVPrefs::shared().bSmoothThinLine = smooth;
    Rig rig(uniformPages(1));
    rig.layOut(1, 0.5);
    rig.paint();
    rig.drain();
    ASSERT_FALSE(rig.engine.begins.empty());
    const _t_RipDeviceInfo& dev = rig.engine.begins.front().dev;
    EXPECT_EQ(dev.smoothThinLines, smooth);
    EXPECT_EQ(dev.size, 92);
    // Four bytes a pixel and no padding at the end of a row.
    EXPECT_EQ(dev.rowBytes, 4 * dev.width);
  }
}

TEST(Renderer, TimerAndBudgetsFollowSmoothOperations)
{
  Rig rig(uniformPages(2));
  rig.layOut(2, 0.5);
  // The flag stands for a running zoom gesture: the first delay grows from 0.01 to 0.05 s and the
  // budget of an interval shrinks from 100 to 50 ms.
  rig.view->inLiveMagnify = true;
  rig.paint();
  EXPECT_DOUBLE_EQ(rig.view->drawTimerFirstDelay(), 0.05);
  // A render now takes five intervals of 50 ms, more than a step may use. An interval begun just
  // inside the budget can run over by its own length, hence 0.05 + 0.05; the 1e-9 is for rounding.
  rig.engine.intervalsPerRender = 5;
  const double start = rig.clock.t;
  rig.view->drawTimerMethod();
  // Each step: within its budget plus one interval.
  EXPECT_LE(rig.clock.t - start, 0.05 + 0.05 + 1e-9);
  EXPECT_EQ(rig.engine.budgets.front(), 50);

  rig.view->inLiveMagnify = false;
  // The half-done render and its caches go, so the next paint queues the pages afresh under the
  // idle budgets.
  rig.view->cancelDraw();
  rig.view->clearDrawCache();
  EXPECT_FALSE(rig.view->drawTimerActive());
  rig.engine.budgets.clear();
  rig.paint();
  EXPECT_DOUBLE_EQ(rig.view->drawTimerFirstDelay(), 0.01);
  // Two pages of five intervals need ten steps even at one interval a step, so 20 is enough.
  for (int i = 0; i < 20 && !rig.view->dirtyPages().empty(); ++i) {
    const double t0 = rig.clock.t;
    rig.view->drawTimerMethod();
    EXPECT_LE(rig.clock.t - t0, 0.1 + 0.1 + 1e-9) << "step " << i;
  }
  EXPECT_TRUE(rig.view->dirtyPages().empty());
  for (int32_t ms : rig.engine.budgets)
    EXPECT_EQ(ms, 100);
}

TEST(Renderer, AFinishedPageEndsTheStepAndTheNextStepFollowsAtOnce)
{
  // The view is 3000 points high, so all three pages are visible and queued by one paint.
  Rig rig(uniformPages(3), 1.0, 800, 3000);
  rig.layOut(2, 1.0);
  rig.paint();
  ASSERT_EQ(rig.view->dirtyPages().size(), 3u);
  // At 20 ms an interval, the first page leaves 80 ms of its step unused. The step must still end
  // there, with two pages left, so that the finished one can be painted.
  rig.engine.costMs = 20;
  rig.view->drawTimerMethod();
  EXPECT_EQ(rig.view->dirtyPages().size(), 2u) << "the finished page is painted first";
  EXPECT_NE(rig.view->findDrawCache(0), nullptr);
  const auto timers = rig.view->findChildren<QTimer*>();
  // A timer at interval 0 fires on the next turn of the event loop, so the pages left don't wait
  // for the usual delay.
  EXPECT_TRUE(std::any_of(timers.begin(), timers.end(),
                          [](QTimer* t) { return t->isActive() && t->interval() == 0; }));
  // Again one page a step: two pages, two steps.
  EXPECT_EQ(rig.drain(), 2);
  EXPECT_FALSE(rig.view->drawTimerActive());
}

TEST(Renderer, NothingRendersWhileTheDocumentSaves)
{
  Rig rig(uniformPages(1));
  rig.layOut(2, 0.5);
  rig.paint();
  rig.doc.saving = true;
  // The step leaves the queue as it is and calls no engine function, so the same entry renders
  // once saving ends.
  rig.view->drawTimerMethod();
  EXPECT_TRUE(rig.engine.begins.empty());
  EXPECT_TRUE(rig.view->drawTimerActive()) << "the timer keeps running";
  rig.doc.saving = false;
  rig.drain();
  EXPECT_EQ(rig.engine.begins.size(), 1u);
}

TEST(Renderer, VisiblePagesRenderFirst)
{
  Rig rig(uniformPages(10), 1.0, 700, 500);
  rig.layOut(2, 1.0);
  rig.layout().goTo(6);
  rig.layout().recalcVisiblePage();
  // A page off screen is queued first, then the visible page.
  rig.view->addDirtyRect(5, rig.layout().getPageRect(5), QImage(), false);
  rig.view->addDirtyRect(6, rig.layout().getPageRect(6), QImage(), false);
  ASSERT_EQ(rig.view->dirtyPages().front()->pageNum, 5);
  // Together these two make page 6 the only visible page; otherwise page 5 could rightly come
  // first.
  ASSERT_LT(rig.layout().lastVisiblePage, 7);
  ASSERT_GT(rig.layout().firstVisiblePage, 5);
  // Page 5 heads the queue, so the step has to sort before it picks an entry.
  rig.view->drawTimerMethod();
  ASSERT_FALSE(rig.engine.begins.empty());
  EXPECT_NE(rig.view->findDrawCache(6), nullptr);
  EXPECT_EQ(rig.view->findDrawCache(5), nullptr) << "page 5 waits behind the visible page";
  EXPECT_EQ(rig.view->dirtyPages().back()->pageNum, 5);

  // During a smooth operation hidden pages are dropped and redisplayed
  // later instead.
  rig.view->cancelDraw();
  rig.view->addDirtyRect(5, rig.layout().getPageRect(5), QImage(), false);
  rig.view->addDirtyRect(7, rig.layout().getPageRect(7), QImage(), false);
  rig.view->addDirtyRect(6, rig.layout().getPageRect(6), QImage(), false);
  // Sorting is what drops hidden pages in a gesture, so it is called alone here and nothing
  // renders.
  rig.view->inLiveMagnify = true;
  rig.view->sortDirtyPages();
  std::vector<int64_t> order;
  for (const auto& e : rig.view->dirtyPages())
    order.push_back(e->pageNum);
  const int64_t first = rig.layout().firstVisiblePage, last = rig.layout().lastVisiblePage;
  for (int64_t p : order)
    EXPECT_TRUE(p >= first && p <= last) << p;
  rig.view->inLiveMagnify = false;
}

TEST(Renderer, TileLayoutAlongOneSide)
{
  using Spans = std::vector<std::pair<double, double>>;
  // Each pair is a start and a length, no longer than 1024. A side of 1025 is split in near
  // halves, 513 and 512, while 2049 is cut at every 1024 and ends in a span of 1.
  EXPECT_EQ(YSPageView::tileSpans(1024), (Spans{{0, 1024}}));
  EXPECT_EQ(YSPageView::tileSpans(1025), (Spans{{0, 513}, {513, 512}}));
  EXPECT_EQ(YSPageView::tileSpans(2048), (Spans{{0, 1024}, {1024, 1024}}));
  EXPECT_EQ(YSPageView::tileSpans(2049), (Spans{{0, 1024}, {1024, 1024}, {2048, 1}}));
  // Only the tiles reaching into the range, on a side far beyond any screen.
  EXPECT_EQ(YSPageView::tileSpans(1e30, 2000, 2100), (Spans{{1024, 1024}, {2048, 1024}}));
  // A range that starts before the side gets its first tile, and one wholly past the end gets
  // none.
  EXPECT_EQ(YSPageView::tileSpans(4096, -50, 10), (Spans{{0, 1024}}));
  EXPECT_EQ(YSPageView::tileSpans(4096, 5000, 6000), Spans{});
  // Sides that are not finite or not above zero give no tiles, so a broken size can't start an
  // endless loop.
  for (const double side : {std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), 0.0, -5.0})
    EXPECT_EQ(YSPageView::tileSpans(side), Spans{}) << side;
}

TEST(Renderer, LargePageTilesWhenIdleAndOneReducedImageWhileMagnifying)
{
  // 4000 x 3000 points at backing scale 2: 48,000,000 pixels.
  Rig rig({{4000, 3000}}, 2.0);
  rig.layOut(2, 1.0);
  rig.paint();
  // The paint queued only what is visible. Widening the entry to the page with its margins makes
  // the steps below fill every tile.
  rig.view->addDirtyRectIfExists(0, rig.layout().getPageGrayRect(0));
  rig.view->drawTimerMethod();
  ASSERT_FALSE(rig.engine.begins.empty());
  EXPECT_EQ(rig.engine.begins.front().size, QSize(2048, 2048)) << "a 1024-point tile at 2x";
  EXPECT_TRUE(rig.engine.begins.front().hasUpdate);
  // Tiles are rendered without annotations, while the reduced image of a gesture includes them.
  EXPECT_EQ(rig.engine.begins.front().flags & DD_DRAW_ANNOTS, 0);
  rig.drain();
  const YSPageDrawCache* cache = rig.view->findDrawCache(0);
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(cache->pageImage.isNull());
  // 4000 x 3000 plus the page's margins: 4 or 5 columns, 3 or 4 rows.
  EXPECT_GE(cache->tiles.size(), 12u);
  for (const YSPageTile& t : cache->tiles) {
    EXPECT_LE(t.rect.width(), 1024);
    EXPECT_LE(t.rect.height(), 1024);
  }
  EXPECT_TRUE(YSPageCacheMgr::shared().caches().empty()) << "tiles stay in the view";

  // A magnify gesture: one reduced image with its annotations.
  rig.view->clearDrawCache();
  rig.engine.begins.clear();
  rig.view->inLiveMagnify = true;
  rig.paint();
  rig.drain();
  ASSERT_EQ(rig.engine.begins.size(), 1u);
  // The full bitmap would be 8000 x 6000. A quarter of each side leaves 3,000,000 pixels instead
  // of 48,000,000, in one render rather than many tiles.
  EXPECT_EQ(rig.engine.begins[0].size, QSize(2000, 1500));
  EXPECT_NE(rig.engine.begins[0].flags & DD_DRAW_ANNOTS, 0);
  cache = rig.view->findDrawCache(0);
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(cache->isBlurry);
  // The reduced image is drawn stretched and remembered; the end of the
  // gesture redraws it sharply.
  rig.paint();
  EXPECT_FALSE(rig.view->blurryRects().empty());
  // The gesture has to be over before the blurry areas are redrawn, so that the paint after it
  // queues sharp work and not another reduced image.
  rig.view->inLiveMagnify = false;
  rig.view->redrawBlurryRects();
  EXPECT_TRUE(rig.view->blurryRects().empty());
  rig.paint();
  EXPECT_FALSE(rig.view->dirtyPages().empty()) << "sharp work queued after the gesture";
}

TEST(Renderer, AStoppedRenderIsShownReportedOnceAndNotRestarted)
{
  CountingAlerts alerts;
  Rig rig(uniformPages(1));
  rig.layOut(2, 0.5);
  // Neither 2 nor 3, so the interval reports the render as stopped before it is complete.
  rig.engine.status = 0;
  rig.engine.errorCode = 0x40030032; // missing font
  rig.paint();
  rig.drain();
  EXPECT_EQ(rig.engine.begins.size(), 1u);
  EXPECT_TRUE(rig.view->isPageFailed(0));
  const YSPageDrawCache* cache = rig.view->findDrawCache(0);
  ASSERT_NE(cache, nullptr) << "what was drawn is shown";
  EXPECT_TRUE(YSPageCacheMgr::shared().caches().empty()) << "never a shared image";
  for (int i = 0; i < 3; ++i) {
    // The page has only a partial image, which would normally be queued again. The failed mark
    // keeps each paint from restarting it.
    rig.paint();
    rig.drain();
  }
  EXPECT_EQ(rig.engine.begins.size(), 1u) << "no restart";
  // The report may be posted rather than shown inside the step, so events run before the notes are
  // counted.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(alerts.notes.size(), 1u);

  // A fresh layout tries again; the same document is not told twice.
  rig.view->invalidateDrawCache();
  rig.paint();
  rig.drain();
  QApplication::processEvents();
  EXPECT_EQ(rig.engine.begins.size(), 2u);
  EXPECT_EQ(alerts.notes.size(), 1u);
}

TEST(Renderer, SharedCacheServesOtherViewsAndStaleImagesStandIn)
{
  Rig rig(uniformPages(1));
  rig.layOut(2, 0.5);
  rig.paint();
  rig.drain();
  ASSERT_EQ(YSPageCacheMgr::shared().caches().size(), 1u);
  // A second view's first paint shows the shared image and renders nothing.
  rig.view->clearDrawCache();
  rig.engine.begins.clear();
  const QImage shot = rig.paint();
  const QPointF tl = rig.layout().getPageRect(0).topLeft() - rig.view->clientRect().topLeft();
  EXPECT_EQ(QColor(shot.pixel(tl.toPoint())), QColor(Qt::red));
  rig.drain();
  EXPECT_TRUE(rig.engine.begins.empty());

  // After a content change the stale image is shown until the new one lands.
  rig.view->clearDrawCache();
  YSPageCacheMgr::shared().invalidate(nullptr, 0);
  const QImage stale = rig.paint();
  EXPECT_EQ(QColor(stale.pixel(tl.toPoint())), QColor(Qt::red));
  // The stale image was good enough to draw but not to settle the page, so one render follows and
  // takes its place in the shared cache.
  rig.drain();
  EXPECT_EQ(rig.engine.begins.size(), 1u);
  ASSERT_EQ(YSPageCacheMgr::shared().caches().size(), 1u);
  EXPECT_FALSE(YSPageCacheMgr::shared().caches()[0].isDirty());
}

TEST(DrawCache, DirtyTilesGiveWayCleanOnesStay)
{
  Rig rig(uniformPages(1));
  rig.layOut(2, 1.0);
  QImage tile(10, 10, QImage::Format_RGBA8888_Premultiplied);
  tile.fill(Qt::blue);
  const QRectF p = rig.layout().getPageRect(0);
  // b starts exactly where a ends. Invalidating a must leave b clean, so a common edge doesn't
  // count as overlap.
  const QRectF a(p.topLeft(), QSizeF(100, 100)), b = a.translated(100, 0);
  rig.view->addDrawCacheTile(0, tile, a);
  rig.view->addDrawCacheTile(0, tile, b);
  rig.view->invalidateDrawCache(a);
  // A new tile partly over the dirty one removes it; the clean one stays.
  rig.view->addDrawCacheTile(0, tile, a.translated(50, 50));
  const YSPageDrawCache* cache = rig.view->findDrawCache(0);
  ASSERT_NE(cache, nullptr);
  ASSERT_EQ(cache->tiles.size(), 2u);
  // With a gone, b moves to the front and the new tile stands behind it.
  EXPECT_EQ(cache->tiles[0].rect, b);

  // A cache without page image and tiles goes.
  rig.view->clearDrawCacheInRect(p);
  EXPECT_NE(rig.view->findDrawCache(0), nullptr) << "clearing in a rect keeps empty caches";
  rig.view->invalidateDrawCache();
  EXPECT_EQ(rig.view->findDrawCache(0), nullptr);
}

TEST(DrawCache, CancellingInAndOutOfARectangle)
{
  Rig rig(uniformPages(6), 1.0, 700, 500);
  rig.layOut(2, 1.0);
  for (int64_t page : {0, 1, 5})
    rig.view->addDirtyRect(page, rig.layout().getPageRect(page), QImage(), false);
  rig.view->startDrawTimer();
  // Fifty intervals can't fit in one step, so page 0 is still rendering when the cancelling
  // starts.
  rig.engine.intervalsPerRender = 50;
  rig.view->drawTimerMethod();
  ASSERT_TRUE(rig.view->isRendering());
  // The head (page 0) meets the rectangle: it keeps rendering.
  rig.view->cancelDrawOutOfRect(rig.layout().getPageRect(0));
  EXPECT_TRUE(rig.view->isRendering());
  // Pages 1 and 5 don't meet the rectangle and go, though page 1 is next to it.
  ASSERT_EQ(rig.view->dirtyPages().size(), 1u);
  EXPECT_EQ(rig.view->dirtyPages()[0]->pageNum, 0);
  // An empty rectangle cancels everything.
  rig.view->cancelDrawInRect(QRectF());
  EXPECT_TRUE(rig.view->dirtyPages().empty());
  EXPECT_FALSE(rig.view->isRendering());
  EXPECT_FALSE(rig.view->drawTimerActive());
}

TEST(Compositing, CropRectanglesAreClampedToTheImage)
{
  const QImage image(100, 50, QImage::Format_RGBA8888_Premultiplied);
  // The left side moves from -5.5 to 0 and the right from 194.5 to 100. The top rounds down from
  // 10.2 to 10 and the bottom up from 30.2 to 31, which gives the height of 21.
  EXPECT_EQ(YSPageView::normalizeImageCropRect(image, QRectF(-5.5, 10.2, 200, 20)),
            QRectF(0, 10, 100, 21));
  EXPECT_EQ(YSPageView::normalizeImageCropRect(image, QRectF(90, 40, 30, 30)),
            QRectF(90, 40, 10, 10));
}

TEST(Compositing, OffScreenAreasDuringSmoothOperationsAreDeferred)
{
  Rig rig(uniformPages(4), 1.0, 700, 500);
  rig.layOut(2, 1.0);
  rig.view->inLiveMagnify = true;
  const QRectF far = rig.layout().getPageRect(3);
  QImage out(10, 10, QImage::Format_RGBA8888_Premultiplied);
  QPainter p(&out);
  rig.view->drawRect(p, far);
  EXPECT_FALSE(rig.view->delayDrawRects().empty());
  EXPECT_TRUE(rig.view->dirtyPages().empty()) << "white now, redrawn after the delay";
  // The delayed areas are taken off the list even though the gesture is still running.
  rig.view->delayDrawTimerMethod();
  EXPECT_TRUE(rig.view->delayDrawRects().empty());
  rig.view->inLiveMagnify = false;
}

} // namespace

namespace {

// Every reading of the clock moves it on by `step`.
class RunningClock : public YSRenderClock {
public:
  // A duration taken from two readings in a row is exactly one step, which lets a test choose how
  // slow a paint seems.
  double now() override { return t += step; }
  double t = 0;
  double step = 0;
};

class AnnotatedView : public ScaledView {
public:
  using ScaledView::ScaledView;
  bool hasVisibleAnnots(int64_t) override { return true; }
};

TEST(Compositing, ASlowPaintLogsItsDurationOnlyWhenAskedFor)
{
  Rig rig(uniformPages(1));
  rig.layOut(2, 0.5);
  RunningClock clock;
  rig.view->setRenderClock(&clock);
  // A paint of 0.06 s counts as slow, and the 0.01 s further down does not, so the limit lies
  // between them.
  clock.step = 0.06;
  testing::internal::CaptureStderr();
  rig.paint();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "") << "timing stays quiet by default";
  QLoggingCategory::setFilterRules(QStringLiteral("tessarin.timing.debug=true"));
  clock.step = 0.06;
  testing::internal::CaptureStderr();
  rig.paint();
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("YSPageView.drawRect : 0.060"), std::string::npos) << log;
  clock.step = 0.01;
  testing::internal::CaptureStderr();
  rig.paint();
  log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("YSPageView.drawRect"), std::string::npos) << log;
  // Filter rules hold for the whole process and would make later tests log too.
  QLoggingCategory::setFilterRules(QString());
  // The running clock is destroyed before the rig, whose view still closes after that, so the view
  // must not keep pointing to it.
  rig.view->setRenderClock(&rig.clock);
}

TEST(DrawCache, MagnifyKeepsBlurryImagesAndVisiblePagesSurviveClearing)
{
  Rig rig(uniformPages(8), 1.0, 700, 500);
  rig.layOut(2, 1.0);
  QImage image(8, 8, QImage::Format_RGBA8888_Premultiplied);
  image.fill(Qt::white);
  // The last argument marks the image as blurry, which is the only difference between pages 0 and
  // 1 here.
  rig.view->addDrawCache(0, image, true);
  rig.view->addDrawCache(1, image, false);
  rig.view->inLiveMagnify = true;
  rig.view->invalidateDrawCache();
  EXPECT_NE(rig.view->findDrawCache(0), nullptr) << "the blurry image stays";
  EXPECT_EQ(rig.view->findDrawCache(1), nullptr) << "the sharp one goes";
  rig.view->inLiveMagnify = false;

  // Caches of visible pages survive clearing outside a far rectangle.
  rig.view->addDrawCache(1, image, false);
  rig.view->addDrawCache(7, image, false);
  // Page 7 is kept because it lies in the rectangle, page 0 because it is visible.
  rig.view->clearDrawCacheOutOfRect(rig.layout().getPageRect(7));
  EXPECT_NE(rig.view->findDrawCache(0), nullptr);
  EXPECT_NE(rig.view->findDrawCache(7), nullptr);
  EXPECT_EQ(rig.layout().firstVisiblePage, 0);
  rig.view->clearDrawCacheOutOfRect(QRectF());
  EXPECT_TRUE(rig.view->drawCaches().empty()) << "an empty rectangle clears everything";
}

TEST(DrawCache, OverItsByteBudgetTheFarthestPagesGoAndVisiblePagesStay)
{
  Rig rig(uniformPages(20), 1.0, 700, 500);
  rig.layOut(2, 1.0);
  const int64_t first = rig.layout().firstVisiblePage, last = rig.layout().lastVisiblePage;
  ASSERT_GE(first, 0);
  ASSERT_LT(last, 3);
  QImage image(100, 100, QImage::Format_RGBA8888_Premultiplied);
  image.fill(Qt::white);
  // An image takes 100 x 100 x 4 = 40,000 bytes, so the budget of 120,000 holds three.
  rig.view->setDrawCacheBudget(3 * image.sizeInBytes());
  auto pages = [&] {
    std::vector<int64_t> out;
    for (const auto& c : rig.view->drawCaches())
      out.push_back(c->pageNum);
    return out;
  };
  for (int64_t page : {5, 12, 8})
    rig.view->addDrawCache(page, image, false);
  EXPECT_EQ(pages(), (std::vector<int64_t>{5, 12, 8})) << "within the budget";
  // The fourth image brings the total to 160,000 bytes. Of the stored pages, 12 is farthest from
  // the visible ones and goes.
  rig.view->addDrawCache(3, image, false);
  EXPECT_EQ(pages(), (std::vector<int64_t>{5, 8, 3})) << "the farthest page went";
  // Tiles count too; the page just stored stays even when farthest.
  rig.view->addDrawCacheTile(15, image, rig.layout().getPageRect(15));
  EXPECT_EQ(pages(), (std::vector<int64_t>{5, 3, 15}));

  // Not even one image fits in a single byte, so whatever remains is there only because visible
  // pages are exempt.
  rig.view->setDrawCacheBudget(1);
  for (int64_t page = first; page <= last; ++page)
    rig.view->addDrawCache(page, image, false);
  std::vector<int64_t> visible;
  for (int64_t page = first; page <= last; ++page)
    visible.push_back(page);
  EXPECT_EQ(pages(), visible) << "visible pages stay over the budget";
}

TEST(Renderer, PageModesDropHiddenPagesAndAnnotatedReducedImagesStayLocal)
{
  Rig rig(uniformPages(4));
  rig.layOut(1, 0.5);
  ASSERT_TRUE(rig.layout().isPageMode());
  // Mode 1 shows single pages, so page 3 is hidden here and the step drops its entry without
  // calling the engine.
  rig.view->addDirtyRect(3, rig.layout().getPageRect(3), QImage(), false);
  rig.view->drawTimerMethod();
  EXPECT_TRUE(rig.view->dirtyPages().empty());
  EXPECT_TRUE(rig.engine.begins.empty());

  // A reduced image of a page with visible annotations is shown but not
  // shared.
  FakeDoc doc({{4000, 3000}});
  // Shares the rig's clock and engine but has its own document, declared before it so that the
  // view goes first.
  AnnotatedView view(&rig.prefs);
  view.setRenderClock(&rig.clock);
  view.setRenderEngine(&rig.engine);
  view.resize(600, 400);
  view.viewDidLoad(&doc, nullptr);
  view.getPageLayout()->layoutMode = 2;
  view.getPageLayout()->zoomType = 0;
  view.getPageLayout()->zoom = 1.0;
  view.getPageLayout()->calcLayout();
  view.getPageLayout()->recalcVisiblePage();
  view.inLiveMagnify = true;
  view.addDirtyRect(0, view.getPageLayout()->getPageRect(0), QImage(), false);
  for (int i = 0; i < 10 && !view.dirtyPages().empty(); ++i)
    view.drawTimerMethod();
  ASSERT_NE(view.findDrawCache(0), nullptr);
  EXPECT_TRUE(view.findDrawCache(0)->isBlurry);
  // The image already includes the annotations, so it stays in this view's draw cache.
  EXPECT_TRUE(YSPageCacheMgr::shared().caches().empty());
  view.inLiveMagnify = false;
  view.willClose();
}

// Every page carries one annotation, drawn by counting.
class OneAnnotView : public ScaledView {
public:
  using ScaledView::ScaledView;
  // One default handle for each page. Nothing looks into it, since drawAnnot below only notes the
  // page number.
  std::vector<DDAnnot> getSortAnnots(int64_t) override { return {DDAnnot{}}; }
  void drawAnnot(YSPageDrawData& entry, DDAnnot) override { drawn.push_back(entry.pageNum); }
  std::vector<int64_t> drawn;
};

// A page whose content came from the shared cache ends the step once its
// annotations are drawn over it, as a page just rendered does.
TEST(Renderer, APageFinishedAfterItsAnnotationsEndsTheStep)
{
  Rig rig(uniformPages(1));
  FakeDoc doc(uniformPages(2));
  OneAnnotView view(&rig.prefs);
  view.setRenderClock(&rig.clock);
  view.setRenderEngine(&rig.engine);
  view.resize(800, 3000);
  view.viewDidLoad(&doc, nullptr);
  YSPageLayout& layout = *view.getPageLayout();
  layout.layoutMode = 2;
  layout.zoomType = 0;
  layout.zoom = 0.5;
  layout.calcLayout();
  layout.recalcVisiblePage();
  // The entry comes with its content, as after a hit in the shared cache, so only the annotations
  // are left to draw.
  QImage content(40, 50, QImage::Format_RGBA8888_Premultiplied);
  content.fill(Qt::white);
  for (int64_t page = 0; page < 2; ++page)
    view.addDirtyRect(page, layout.getPageRect(page), content, true);
  // No engine interval runs, so the fake clock stands still and the budget can't end the step.
  // Finishing page 0 has to.
  view.drawTimerMethod();
  EXPECT_EQ(view.drawn, std::vector<int64_t>{0});
  EXPECT_EQ(view.dirtyPages().size(), 1u) << "the next page was worked in the same step";
  view.drawTimerMethod();
  EXPECT_EQ(view.drawn, (std::vector<int64_t>{0, 1}));
  EXPECT_TRUE(view.dirtyPages().empty());
  EXPECT_TRUE(rig.engine.begins.empty()) << "cached content was rendered again";
  view.willClose();
}

// An engine that draws the whole page gray, as a page full of text shows.
class GrayEngine : public FakeEngine {
public:
  using FakeEngine::FakeEngine;
  // The gray goes in first, since the base class then marks the first pixel red. Rows are filled
  // one by one so that any stride works, and 0xff808080 reads the same in every channel order.
  void* begin(DDPage page, const _t_DURealMatrix* m, int32_t flags, const _t_DUFixedRect* update,
              bool hasUpdateRect, const _t_RipDeviceInfo* dev, void* pixels) override
  {
    const int stride = dev->rowBytes ? dev->rowBytes : dev->width * 4;
    for (int y = 0; y < dev->height; ++y)
      std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * stride),
                  dev->width, 0xff808080u);
    return FakeEngine::begin(page, m, flags, update, hasUpdateRect, dev, pixels);
  }
};

// Scrolling back to a page whose sharp image went from every cache: its
// preview shows at once, before any render, and the sharp image follows.
TEST(Renderer, APageScrolledBackToShowsItsPreviewBeforeTheSharpRenderLands)
{
  Rig rig(uniformPages(30), 1.0, 700, 500);
  GrayEngine engine(rig.clock);
  rig.view->setRenderEngine(&engine);
  rig.layOut(2, 1.0);
  // Room for one sharp page only; the process's budgets come back after.
  struct Budgets {
    // The cache reference comes first because the two budgets are read through it. The destructor
    // restores them even when an ASSERT leaves the test early.
    YSPageCacheMgr& cache = YSPageCacheMgr::shared();
    const double sharp = cache.budget(), previews = cache.previewBudget();
    ~Budgets() { cache.setBudgets(sharp, previews); }
  } kept;
  const QSize size = rig.layout().pageBitmapSize(0);
  // Room for one and a half images: one page fits and a second pushes the first out. The preview
  // budget stays as it was.
  kept.cache.setBudgets(1.5 * size.width() * size.height() * 4, kept.previews);

  // Reads the client rectangle at each call, so it stays right after scrolling. At scale 1 a point
  // is a pixel.
  const auto centreOf = [&](int64_t page) {
    return (rig.layout().getPageRect(page).center() - rig.view->clientRect().topLeft()).toPoint();
  };
  rig.paint();
  rig.drain();
  ASSERT_EQ(QColor(rig.paint().pixel(centreOf(0))), QColor(0x80, 0x80, 0x80));

  // Far down, another page is drawn: page 0 leaves the view's draw cache
  // and its sharp image leaves the shared cache.
  const QRectF far = rig.layout().getPageRect(20);
  rig.view->setClientRect(QRectF(far.topLeft(), rig.view->clientRect().size()));
  rig.paint();
  rig.drain();
  // Both must hold, or the paint after scrolling back would show the sharp image and prove nothing
  // about the preview.
  ASSERT_EQ(rig.view->findDrawCache(0), nullptr);
  ASSERT_TRUE(rig.layout().findCache(0).isNull());

  rig.view->setClientRect(QRectF(QPointF(0, 0), rig.view->clientRect().size()));
  const size_t renders = engine.begins.size();
  const QImage back = rig.paint();
  EXPECT_EQ(engine.begins.size(), renders) << "nothing renders in a paint";
  const QColor shown(back.pixel(centreOf(0)));
  // A blank page has a lightness of 255 and the gray 128. The limit of 200 leaves room for a
  // preview's coarser colours.
  EXPECT_LT(shown.lightness(), 200) << "the preview, not a blank page";
  ASSERT_FALSE(rig.view->dirtyPages().empty()) << "the sharp render is queued";
  EXPECT_EQ(rig.view->dirtyPages().front()->pageNum, 0);

  rig.drain();
  EXPECT_GT(engine.begins.size(), renders);
  // The first render after scrolling back, at full page size and not at the preview's.
  EXPECT_EQ(engine.begins[renders].size, size) << "the sharp render follows";
  EXPECT_EQ(QColor(rig.paint().pixel(centreOf(0))), QColor(0x80, 0x80, 0x80));
}

} // namespace
