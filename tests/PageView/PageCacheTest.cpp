// The shared page-image cache: keys, stale placeholders, the nearest size
// and the eviction order under the byte budget.
#include "PageView/YSPageCacheMgr.h"

#include <QImage>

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

} // namespace
