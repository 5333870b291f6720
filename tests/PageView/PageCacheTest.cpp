// The shared page-image cache: keys, stale placeholders, the nearest size,
// previews, and the eviction order under the byte budgets.
#include "PageView/YSPageCacheMgr.h"

#include "Common/StartupDeferral.h"

#include <QColor>
#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

DDDoc docA()
{
  return reinterpret_cast<DDDoc>(0x1000);
}
DDDoc docB()
{
  return reinterpret_cast<DDDoc>(0x2000);
}

QImage image(int w, int h)
{
  QImage i(w, h, QImage::Format_RGBA8888_Premultiplied);
  i.fill(Qt::gray);
  return i;
}

TEST(PageCache, StaleImagesAreReplacedFreshOnesOfOtherSizesStay)
{
  YSPageCacheMgr cache;
  cache.addCache(image(10, 10), docA(), 0, 0);
  cache.addCache(image(20, 20), docA(), 0, 0);
  cache.invalidate(docA(), 0);
  cache.addCache(image(30, 30), docA(), 1, 0);
  ASSERT_EQ(cache.caches().size(), 3u);
  // A new image of page 0 drops its stale ones.
  cache.addCache(image(10, 10), docA(), 0, 0);
  ASSERT_EQ(cache.caches().size(), 2u);
  EXPECT_EQ(cache.caches()[0].pageNum, 1);
  EXPECT_DOUBLE_EQ(cache.size(), (30 * 30 + 10 * 10) * 4.0);

  cache.addCache(image(40, 40), docA(), 0, 90);
  cache.addCache(image(12, 12), docA(), 0, 0);
  EXPECT_EQ(cache.caches().size(), 4u) << "fresh images of other sizes stay";
  cache.addCache(QImage(), docA(), 0, 0);
  EXPECT_EQ(cache.caches().size(), 4u) << "a null image is not added";
}

TEST(PageCache, LookupsAnswerFreshExactOrNearestStale)
{
  YSPageCacheMgr cache;
  cache.addCache(image(998, 1301), docA(), 3, 0);
  bool valid = true;
  // A zoom change: 1000 x 1300 finds 998 x 1301 (distance 3), not current.
  EXPECT_EQ(cache.findCache(docA(), 3, 1000, 1300, 0, true, &valid).size(), QSize(998, 1301));
  EXPECT_FALSE(valid);
  EXPECT_TRUE(cache.findCache(docA(), 3, 1000, 1300, 0).isNull());
  EXPECT_TRUE(cache.findCache(docA(), 3, 998, 1301, 90, true, &valid).isNull()) << "rotation";
  EXPECT_TRUE(cache.findCache(docB(), 3, 998, 1301, 0, true, &valid).isNull()) << "document";

  EXPECT_FALSE(cache.findCache(docA(), 3, 998, 1301, 0).isNull());
  EXPECT_FALSE(cache.findCache(docA(), 3, 998, 1301, 0, true, &valid).isNull());
  EXPECT_TRUE(valid);

  // After a content change the exact lookup answers null, the placeholder
  // lookup the stale image.
  cache.invalidate(docA(), 3);
  EXPECT_TRUE(cache.findCache(docA(), 3, 998, 1301, 0).isNull());
  EXPECT_FALSE(cache.findCache(docA(), 3, 998, 1301, 0, true, &valid).isNull());
  EXPECT_FALSE(valid);
  EXPECT_TRUE(cache.findCache(docA(), 3, 998, 1301, 0, false, &valid).isNull());

  // Nearest ties go to the earlier entry.
  YSPageCacheMgr ties;
  ties.addCache(image(9, 10), docA(), 0, 0);
  ties.addCache(image(11, 10), docA(), 0, 0);
  EXPECT_EQ(ties.findCache(docA(), 0, 10, 10, 0, true, &valid).width(), 9);
}

TEST(PageCache, EvictionDropsStaleFirstThenOldest)
{
  // Room for four 10 x 10 images.
  YSPageCacheMgr cache(4 * 400.0);
  for (int page = 0; page < 4; ++page)
    cache.addCache(image(10, 10), docA(), page, 0);
  cache.invalidate(docA(), 2);
  cache.addCache(image(10, 10), docA(), 4, 0);
  std::vector<int64_t> pages;
  for (const auto& c : cache.caches())
    pages.push_back(c.pageNum);
  EXPECT_EQ(pages, (std::vector<int64_t>{0, 1, 3, 4})) << "the stale page goes first";

  // Full of fresh images: the oldest go until the new one fits.
  cache.addCache(image(20, 10), docA(), 5, 0);
  pages.clear();
  for (const auto& c : cache.caches())
    pages.push_back(c.pageNum);
  EXPECT_EQ(pages, (std::vector<int64_t>{3, 4, 5}));
  EXPECT_DOUBLE_EQ(cache.size(), 1600.0);

  // An image larger than the budget empties the cache and is still kept.
  cache.addCache(image(30, 30), docA(), 6, 0);
  ASSERT_EQ(cache.caches().size(), 1u);
  EXPECT_DOUBLE_EQ(cache.size(), 3600.0);
}

TEST(PageCache, EvictionTakesThePageFarthestFromEveryView)
{
  YSPageCacheMgr cache(4 * 400.0);
  const int viewA = 0, viewB = 0;
  cache.setViewRange(&viewA, docA(), 10, 11);
  cache.setViewRange(&viewB, docA(), 40, 40);
  for (int64_t page : {10, 25, 39, 12})
    cache.addCache(image(10, 10), docA(), page, 0);
  auto pages = [&] {
    std::vector<int64_t> out;
    for (const auto& c : cache.caches())
      out.push_back(c.pageNum);
    return out;
  };
  // Page 25 is 14 pages from either view; 39 and 12 are next to one.
  cache.addCache(image(10, 10), docA(), 41, 0);
  EXPECT_EQ(pages(), (std::vector<int64_t>{10, 39, 12, 41}));

  // Pages of a document no view shows go before any shown one; a stale
  // image still goes first of all.
  cache.invalidate(docA(), 10);
  cache.addCache(image(10, 10), docB(), 0, 0);
  EXPECT_EQ(pages(), (std::vector<int64_t>{39, 12, 41, 0}));
  cache.addCache(image(10, 10), docA(), 11, 0);
  EXPECT_EQ(pages(), (std::vector<int64_t>{39, 12, 41, 11}));

  // A view that went no longer holds its pages.
  cache.removeView(&viewB);
  cache.addCache(image(10, 10), docA(), 9, 0);
  EXPECT_EQ(pages(), (std::vector<int64_t>{39, 12, 11, 9}));
}

TEST(PageCache, ClearingByDocumentPageAndRange)
{
  YSPageCacheMgr cache;
  for (int page = 0; page < 5; ++page) {
    cache.addCache(image(4, 4), docA(), page, 0);
    cache.addCache(image(4, 4), docB(), page, 0);
  }
  cache.clear(docA(), 1, 3);
  EXPECT_EQ(cache.caches().size(), 7u);
  cache.clear(docB(), 4);
  EXPECT_EQ(cache.caches().size(), 6u);
  cache.clear(docB());
  ASSERT_EQ(cache.caches().size(), 2u);
  EXPECT_DOUBLE_EQ(cache.size(), 2 * 64.0);
  cache.clear();
  EXPECT_TRUE(cache.caches().empty());
  EXPECT_DOUBLE_EQ(cache.size(), 0.0);
}

// A sharp page image: one letter page at 100 % (about 3.4 MB).
QImage pageImage()
{
  return image(816, 1056);
}

std::vector<int64_t> sortedPages(const std::vector<YSPageCacheMgr::YSPageCache>& entries)
{
  std::vector<int64_t> pages;
  for (const auto& entry : entries)
    pages.push_back(entry.pageNum);
  std::sort(pages.begin(), pages.end());
  return pages;
}

TEST(PageCache, BothBudgetsHoldAndThePageFarthestFromTheViewGoesFirst)
{
  const double sharp = YSPageCacheMgr::GetImageSize(pageImage());
  const double preview = YSPageCacheMgr::GetImageSize(YSPageCacheMgr::makePreview(pageImage()));
  ASSERT_GT(preview, 0);
  ASSERT_LT(preview * 10, sharp) << "a preview is a small fraction of its page";
  struct Case {
    const char* name;
    int sharpRoom, previewRoom; // images each budget holds
    int64_t viewAt;             // the page the view shows while adding
    std::vector<int64_t> sharpKept, previewKept;
  };
  const Case cases[] = {
      // Paging forward: what scrolled away behind goes first.
      {"forward", 3, 6, -1, {7, 8, 9}, {4, 5, 6, 7, 8, 9}},
      // A view staying at page 2 while pages ahead come in: those farthest
      // ahead go, the page just added stays.
      {"view behind", 3, 6, 2, {2, 3, 9}, {0, 1, 2, 3, 4, 9}},
      // A view in the middle: both ends go, the nearest stay.
      {"view between", 2, 4, 5, {5, 9}, {4, 5, 6, 9}},
  };
  for (const Case& c : cases) {
    YSPageCacheMgr cache(sharp * c.sharpRoom + 1, preview * c.previewRoom + 1);
    const int view = 0;
    for (int64_t page = 0; page < 10; ++page) {
      cache.setViewRange(&view, docA(), c.viewAt < 0 ? page : c.viewAt,
                         c.viewAt < 0 ? page : c.viewAt);
      cache.addCache(pageImage(), docA(), page, 0);
      EXPECT_LE(cache.size(), cache.budget()) << c.name << " page " << page;
      EXPECT_LE(cache.previewSize(), cache.previewBudget()) << c.name << " page " << page;
    }
    EXPECT_EQ(sortedPages(cache.caches()), c.sharpKept) << c.name;
    EXPECT_EQ(sortedPages(cache.previews()), c.previewKept) << c.name;
  }

  // A smaller budget evicts at once, the farthest first.
  YSPageCacheMgr cache(sharp * 4 + 1, preview * 4 + 1);
  const int view = 0;
  cache.setViewRange(&view, docA(), 0, 0);
  for (int64_t page = 0; page < 4; ++page)
    cache.addCache(pageImage(), docA(), page, 0);
  cache.setBudgets(sharp + 1, preview * 2 + 1);
  EXPECT_EQ(sortedPages(cache.caches()), (std::vector<int64_t>{0}));
  EXPECT_EQ(sortedPages(cache.previews()), (std::vector<int64_t>{0, 1}));
}

TEST(PageCache, APageWhoseSharpImageWentShowsItsPreviewNeverAsCurrent)
{
  const double sharp = YSPageCacheMgr::GetImageSize(pageImage());
  YSPageCacheMgr cache(sharp + 1, 1 << 20);
  cache.addCache(pageImage(), docA(), 0, 0);
  cache.addCache(pageImage(), docA(), 1, 0);
  bool valid = true;
  const QImage shown = cache.findCache(docA(), 0, 816, 1056, 0, true, &valid);
  ASSERT_FALSE(shown.isNull()) << "page 0 keeps its preview";
  EXPECT_FALSE(valid);
  EXPECT_LE(std::max(shown.width(), shown.height()), YSPageCacheMgr::kPreviewSide);
  // Pixels of 16 bits: the page's grey within their steps.
  const QColor centre(shown.pixel(shown.width() / 2, shown.height() / 2));
  const QColor gray(Qt::gray);
  EXPECT_NEAR(centre.red(), gray.red(), 8);
  EXPECT_NEAR(centre.green(), gray.green(), 8);
  EXPECT_NEAR(centre.blue(), gray.blue(), 8);
  // A preview is no exact match, even at its own size.
  EXPECT_TRUE(cache.findCache(docA(), 0, shown.width(), shown.height(), 0).isNull());
  cache.findCache(docA(), 0, shown.width(), shown.height(), 0, true, &valid);
  EXPECT_FALSE(valid);

  // A changed page's preview stays as a placeholder and is replaced with
  // the page's next sharp image; one preview a page.
  cache.invalidate(docA(), 0);
  EXPECT_FALSE(cache.findCache(docA(), 0, 816, 1056, 0, true, &valid).isNull());
  EXPECT_TRUE(cache.findCache(docA(), 0, 816, 1056, 0, false, &valid).isNull());
  cache.addCache(pageImage(), docA(), 0, 0);
  cache.addCache(pageImage(), docA(), 0, 0);
  int previews = 0;
  for (const auto& entry : cache.previews())
    previews += entry.pageNum == 0;
  EXPECT_EQ(previews, 1);
  EXPECT_FALSE(cache.previews().back().isDirty());

  // A small image is its own preview; a cache without a preview budget
  // (the thumbnails' store) makes none.
  EXPECT_TRUE(YSPageCacheMgr::makePreview(image(200, 320)).isNull());
  YSPageCacheMgr plain(4 * sharp);
  plain.addCache(pageImage(), docA(), 0, 0);
  EXPECT_TRUE(plain.previews().empty());
  EXPECT_DOUBLE_EQ(plain.previewSize(), 0.0);
}

// While a launch waits for page 1, the page's preview is made once the
// page is on screen, and not for a document closed in the meantime.
TEST(PageCache, ALaunchPagesPreviewIsMadeAfterThePageShows)
{
  YSPageCacheMgr& cache = YSPageCacheMgr::shared();
  const DDDoc shown = reinterpret_cast<DDDoc>(0x3000);
  const DDDoc closed = reinterpret_cast<DDDoc>(0x4000);
  auto previews = [&](DDDoc doc) {
    return std::count_if(cache.previews().begin(), cache.previews().end(),
                         [&](const auto& entry) { return entry.pdDoc == doc; });
  };
  StartupDeferral::expectFirstPage();
  cache.addCache(pageImage(), shown, 0, 0);
  cache.addCache(pageImage(), closed, 0, 0);
  EXPECT_EQ(previews(shown), 0) << "no smooth scaling inside the first paint";
  EXPECT_FALSE(cache.findCache(shown, 0, 816, 1056, 0).isNull());
  cache.clear(closed);
  StartupDeferral::flush();
  EXPECT_EQ(previews(shown), 1);
  EXPECT_EQ(previews(closed), 0);
  cache.clear(shown);
}

} // namespace
