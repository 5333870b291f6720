// The shared page renderer: requests dropped by generation, their order,
// and display lists built on its worker used by the render that follows.
#include "PageView/YSPageRenderer.h"
#include "common/TestEnv.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Work that records the pages it ran and holds the first one until opened.
struct GatedWork {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  bool firstStarted = false;
  std::vector<int64_t> ran;

  YSPageRenderer::Work work()
  {
    return [this](const YSPageRenderer::Request& r) {
      std::unique_lock lock(mutex);
      ran.push_back(r.page);
      firstStarted = true;
      cv.notify_all();
      cv.wait(lock, [&] { return open; });
    };
  }
  void waitFirst()
  {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return firstStarted; });
  }
  void release()
  {
    std::lock_guard lock(mutex);
    open = true;
    cv.notify_all();
  }
};

YSPageRenderer::Request request(const void* client, int64_t page, uint64_t generation,
                                int priority = 0)
{
  YSPageRenderer::Request r;
  r.client = client;
  r.page = page;
  r.generation = generation;
  r.priority = priority;
  return r;
}

TEST(PageRenderer, RequestsForPagesThatLeftTheViewAreDropped)
{
  GatedWork gate;
  YSPageRenderer renderer(gate.work());
  const int view = 0, otherView = 0;
  renderer.submit(request(&view, 5, 1));
  gate.waitFirst(); // page 5 runs and holds the worker
  renderer.submit(request(&view, 6, 1));
  renderer.submit(request(&view, 7, 1));
  renderer.submit(request(&otherView, 50, 1));
  // The view scrolled: its next generation drops 6 and 7, not the other
  // view's request.
  renderer.submit(request(&view, 9, 2));
  EXPECT_EQ(renderer.queued(), 2u);
  renderer.setGeneration(&otherView, 3);
  EXPECT_EQ(renderer.queued(), 1u);
  gate.release();
  renderer.waitIdle();
  EXPECT_EQ(gate.ran, (std::vector<int64_t>{5, 9}));
}

TEST(PageRenderer, HigherPriorityFirstThenTheNewest)
{
  GatedWork gate;
  YSPageRenderer renderer(gate.work());
  const int view = 0;
  renderer.submit(request(&view, 0, 1));
  gate.waitFirst();
  renderer.submit(request(&view, 1, 1, 0));
  renderer.submit(request(&view, 2, 1, 2));
  renderer.submit(request(&view, 3, 1, 0));
  renderer.submit(request(&view, 4, 1, 2));
  renderer.submit(request(&view, 1, 1, 0)); // repeated: replaces, no second run
  gate.release();
  renderer.waitIdle();
  EXPECT_EQ(gate.ran, (std::vector<int64_t>{0, 4, 2, 1, 3}));
}

TEST(PageRenderer, CancelDropsTheClientsRequests)
{
  GatedWork gate;
  YSPageRenderer renderer(gate.work());
  const int view = 0, otherView = 0;
  renderer.submit(request(&otherView, 0, 1));
  gate.waitFirst();
  renderer.submit(request(&view, 1, 1));
  renderer.submit(request(&otherView, 2, 1));
  // The running request is the other view's: cancel does not wait for it.
  renderer.cancel(&view);
  EXPECT_EQ(renderer.queued(), 1u);
  gate.release();
  renderer.waitIdle();
  EXPECT_EQ(gate.ran, (std::vector<int64_t>{0, 2}));
}

TEST(PageRenderer, BlankBitmapMadeAheadIsHandedOverOnce)
{
  YSPageRenderer renderer([](const YSPageRenderer::Request&) {});
  const int view = 0, otherView = 0;
  YSPageRenderer::Request r = request(&view, 3, 1);
  r.bitmapSize = QSize(40, 30);
  renderer.submit(r);
  renderer.waitIdle();
  EXPECT_TRUE(renderer.takeBitmap(&view, 3, QSize(41, 30)).isNull()) << "another size";
  EXPECT_TRUE(renderer.takeBitmap(&otherView, 3, QSize(40, 30)).isNull()) << "another view";
  const QImage image = renderer.takeBitmap(&view, 3, QSize(40, 30));
  ASSERT_EQ(image.size(), QSize(40, 30));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(39, 29), QColor(Qt::white));
  EXPECT_TRUE(renderer.takeBitmap(&view, 3, QSize(40, 30)).isNull()) << "taken once";

  // A cancelled view's bitmaps go with its requests.
  renderer.submit(r);
  renderer.waitIdle();
  renderer.cancel(&view);
  EXPECT_TRUE(renderer.takeBitmap(&view, 3, QSize(40, 30)).isNull());
}

// Threads made again for every run of work leave the C library a heap
// arena each: runs apart, with blank bitmaps made beside, use the same ones.
// Only this renderer's threads count: others of the process come and go.
TEST(PageRenderer, RunsOfWorkApartUseTheSameThreads)
{
  auto pageThreads = [] {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(entry.path() / "comm");
      std::string name;
      std::getline(comm, name);
      if (name == YSPageRenderer::kWorkerThreadName || name == YSPageRenderer::kMakerThreadName)
        ids.insert(entry.path().filename().string());
    }
    return ids;
  };
  // The shared renderer's threads, if it has any, are not this one's.
  const std::set<std::string> before = pageThreads();
  std::mutex mutex;
  std::set<std::string> seen, firstRun;
  YSPageRenderer renderer([&](const YSPageRenderer::Request&) {
    std::set<std::string> now = pageThreads();
    for (const std::string& id : before)
      now.erase(id);
    std::lock_guard lock(mutex);
    seen.insert(now.begin(), now.end());
  });
  const int view = 0;
  for (int run = 0; run < 6; ++run) {
    YSPageRenderer::Request r = request(&view, run, 1);
    r.bitmapSize = QSize(40, 30);
    renderer.submit(r);
    renderer.waitIdle();
    ASSERT_FALSE(renderer.takeBitmap(&view, run, QSize(40, 30)).isNull()) << "run " << run;
    if (run == 0) {
      std::lock_guard lock(mutex);
      firstRun = seen;
    }
  }
  EXPECT_EQ(firstRun.size(), 2u) << "the worker and the bitmap maker";
  std::vector<std::string> later;
  std::set_difference(seen.begin(), seen.end(), firstRun.begin(), firstRun.end(),
                      std::back_inserter(later));
  EXPECT_TRUE(later.empty()) << later.size() << " threads made after the first run";
  const std::set<std::string> after = pageThreads();
  std::vector<std::string> gone;
  std::set_difference(seen.begin(), seen.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  EXPECT_TRUE(gone.empty()) << gone.size() << " threads ended between runs";
}

class PageRendererEngine : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    const std::string tmp = processTempRoot() + "/page-renderer-tmp";
    std::filesystem::create_directories(tmp);
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, tmp.c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
  }
};

TEST_F(PageRendererEngine, AWorkerBuiltListIsUsedByTheNextStep)
{
  const std::string path = processTempRoot() + "/page-renderer.pdf";
  makePdf(path, 4);
  DDDoc doc = openDoc(path);
  ASSERT_NE(doc, nullptr);
  // Reading every page's box builds the page index: what follows counts
  // page loads only.
  std::vector<_t_DDPageGeometry> boxes(4);
  DDDocGetPageGeometry(doc, 0, 4, boxes.data());
  const int64_t indexed = DDDocGetPageReadCount(doc);

  YSPageRenderer renderer;
  const int view = 0;
  YSPageRenderer::Request r = request(&view, 2, 1);
  r.doc = doc;
  renderer.submit(r);
  renderer.waitIdle();
  EXPECT_EQ(DDDocGetPageReadCount(doc), indexed + 1) << "the worker loaded page 3 once";

  // The page record the worker used is gone; the render finds the list and
  // loads nothing.
  DDPage page = DDDocAcquirePage(doc, 2);
  _t_RipDeviceInfo dev{};
  dev.size = DD_RIP_DEVICE_INFO_SIZE;
  dev.format = DD_RIP_FORMAT_RGBA;
  dev.width = 61;
  dev.height = 79;
  std::vector<uint8_t> pixels(size_t(dev.width) * dev.height * 4, 0xFF);
  const _t_DURealMatrix m = {0.1f, 0, 0, 0.1f, 0, 0};
  void* h =
      DDPageDrawBeginRGBA(page, &m, 0, nullptr, 0, &dev, pixels.data(), nullptr, nullptr, 0x10000);
  int16_t status = DD_DRAW_STATUS_MORE;
  while (status == DD_DRAW_STATUS_MORE)
    status = DDPageDrawIntervalRGBA(h, 1000);
  DUfree(DDPageDrawEndRGBA(h, status));
  EXPECT_EQ(status, DD_DRAW_STATUS_DONE);
  EXPECT_EQ(DDDocGetPageReadCount(doc), indexed + 1);
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v != 0xFF; }))
      << "the page drew";

  // Without the worker, a page's first render loads it.
  DDPage other = DDDocAcquirePage(doc, 3);
  h = DDPageDrawBeginRGBA(other, &m, 0, nullptr, 0, &dev, pixels.data(), nullptr, nullptr, 0x10000);
  DUfree(DDPageDrawEndRGBA(h, DD_DRAW_STATUS_MORE));
  EXPECT_EQ(DDDocGetPageReadCount(doc), indexed + 2);
  DDPageRelease(other);
  DDPageRelease(page);
  DDDocClose(doc);
}

// A file opened ahead on the worker is the document the main thread's
// opening of it finds, its first page loaded there; the worker's reference
// closes without ending the main thread's. A file that is no PDF
// opens nothing.
TEST_F(PageRendererEngine, AFileOpenedAheadIsTheDocumentTheNextOpeningFinds)
{
  const std::string path = processTempRoot() + "/opened-ahead.pdf";
  makePdf(path, 3);
  YSPageRenderer renderer;
  renderer.openAhead(path, 0);
  DDDoc ahead = renderer.takeOpenedAhead();
  ASSERT_NE(ahead, nullptr);
  EXPECT_EQ(renderer.takeOpenedAhead(), nullptr) << "handed over once";
  EXPECT_GE(DDDocGetPageReadCount(ahead), 1) << "page 1 loaded on the worker";

  DDDoc doc = openDoc(path);
  EXPECT_EQ(doc, ahead);
  DDDocClose(ahead);
  EXPECT_EQ(DDDocGetNumPages(doc), 3) << "still open";
  DDDocClose(doc);

  const std::string text = processTempRoot() + "/opened-ahead.txt";
  std::ofstream(text) << "not a PDF";
  renderer.openAhead(text, 0);
  EXPECT_EQ(renderer.takeOpenedAhead(), nullptr);
}

// The page boxes read on the worker are the document's own, handed over
// once, and only for the same file with the same page count.
TEST_F(PageRendererEngine, PageBoxesReadAheadAreHandedOverForTheSameFileOnly)
{
  const std::string path = processTempRoot() + "/boxes-ahead.pdf";
  makePdf(path, 3);
  const std::string other = processTempRoot() + "/boxes-other.pdf";
  makePdf(other, 3);
  const auto boxes = [&](YSPageRenderer& renderer) {
    renderer.openAhead(path, 0);
    DDDoc ahead = renderer.takeOpenedAhead();
    EXPECT_NE(ahead, nullptr);
    if (ahead)
      DDDocClose(ahead);
  };
  {
    YSPageRenderer renderer;
    boxes(renderer);
    const std::vector<_t_DDPageGeometry> read = renderer.takeAheadGeometry(path, 3);
    ASSERT_EQ(read.size(), 3u);
    DDDoc doc = openDoc(path);
    std::vector<_t_DDPageGeometry> own(3);
    DDDocGetPageGeometry(doc, 0, 3, own.data());
    DDDocClose(doc);
    for (size_t i = 0; i < own.size(); ++i) {
      EXPECT_EQ(std::memcmp(&read[i].cropBox, &own[i].cropBox, sizeof own[i].cropBox), 0) << i;
      EXPECT_EQ(read[i].rotate, own[i].rotate) << i;
      EXPECT_EQ(read[i].userUnit, own[i].userUnit) << i;
    }
    EXPECT_TRUE(renderer.takeAheadGeometry(path, 3).empty()) << "handed over once";
  }
  const struct {
    const char* name;
    std::string path;
    int64_t pages;
  } refused[] = {
      {"other page count", path, 4},
      {"other file", other, 3},
      {"no file", std::string(), 3},
  };
  for (const auto& c : refused) {
    YSPageRenderer renderer;
    boxes(renderer);
    EXPECT_TRUE(renderer.takeAheadGeometry(c.path, c.pages).empty()) << c.name;
  }
  EXPECT_TRUE(YSPageRenderer().takeAheadGeometry(path, 3).empty()) << "nothing opened ahead";
}

// Pages rendered ahead wait to be taken beside blank bitmaps made later,
// the oldest going past their own bound.
TEST_F(PageRendererEngine, PagesRenderedAheadOutlastLaterBlankBitmapsWithinTheirBound)
{
  const std::string path = processTempRoot() + "/rendered-ahead.pdf";
  const int pages = int(YSPageRenderer::kMaxRendered) + 2;
  makePdf(path, pages);
  DDDoc doc = openDoc(path);
  ASSERT_NE(doc, nullptr);
  YSPageRenderer renderer;
  const int view = 0;
  const QSize size(61, 79);
  for (int page = 0; page < pages; ++page) {
    YSPageRenderer::Request r = request(&view, page, 1, pages - page); // in page order
    r.doc = doc;
    r.render = true;
    r.preview = true;
    r.bitmapSize = size;
    r.matrix = {0.1f, 0, 0, -0.1f, 0, 79};
    renderer.submit(r);
  }
  renderer.waitIdle();
  for (int page = 0; page < 6; ++page) {
    YSPageRenderer::Request r = request(&view, page, 1);
    r.doc = doc;
    r.bitmapSize = QSize(40, 30);
    renderer.submit(r);
    renderer.waitIdle();
  }
  for (int page = 0; page < pages; ++page) {
    const QImage image = renderer.takeRendered(&view, page, size, 0);
    if (page < pages - int(YSPageRenderer::kMaxRendered)) {
      EXPECT_TRUE(image.isNull()) << "page " << page << " is one of the oldest";
      continue;
    }
    ASSERT_EQ(image.size(), size) << "page " << page;
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
      for (int x = 0; x < image.width() && !drawn; ++x)
        drawn = image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(drawn) << "page " << page;
  }
  renderer.cancel(&view);
  DDDocClose(doc);
}

// A render already made is not asked for again at the same epoch, and one
// asked for before the page changed (an older epoch) is never handed over.
TEST_F(PageRendererEngine, RendersAreMadeOnceAndStaleOnesAreNotHandedOver)
{
  const std::string path = processTempRoot() + "/rendered-epoch.pdf";
  makePdf(path, 2);
  DDDoc doc = openDoc(path);
  ASSERT_NE(doc, nullptr);
  YSPageRenderer renderer;
  const int view = 0;
  const QSize size(61, 79);
  auto render = [&](int64_t page, uint64_t epoch) {
    YSPageRenderer::Request r = request(&view, page, 1);
    r.doc = doc;
    r.render = true;
    r.bitmapSize = size;
    r.epoch = epoch;
    r.matrix = {0.1f, 0, 0, -0.1f, 0, 79};
    return r;
  };
  renderer.submit(render(0, 1));
  renderer.waitIdle();
  renderer.submit(render(0, 1));
  EXPECT_EQ(renderer.queued(), 0u) << "the page is made already";
  EXPECT_FALSE(renderer.rendering(&view, 0, size));

  renderer.submit(render(1, 1));
  YSPageRenderer::Request blank = request(&view, 1, 1);
  blank.doc = doc;
  blank.bitmapSize = QSize(40, 30);
  renderer.submit(blank);
  renderer.waitIdle();
  // The pages changed since: epoch 2.
  EXPECT_TRUE(renderer.takeRendered(&view, 1, size, 0, 2).isNull());
  EXPECT_FALSE(renderer.takeBitmap(&view, 1, QSize(40, 30)).isNull())
      << "a blank bitmap shows no page: kept";
  EXPECT_TRUE(renderer.takeRendered(&view, 0, size, 0, 0).isNull())
      << "dropped with the stale one, not kept for a later take";
  renderer.submit(render(1, 2));
  const QImage fresh = renderer.takeRendered(&view, 1, size, YSPageRenderer::kRenderWaitMs, 2);
  EXPECT_EQ(fresh.size(), size) << "asked again at the new epoch, waited for";
  renderer.cancel(&view);
  DDDocClose(doc);
}

} // namespace
