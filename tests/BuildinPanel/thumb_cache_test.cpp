// The thumbnail image cache: its budget, eviction order and nearest-size
// answers on a private cache, and how the shared cache follows the engine's
// changes to real documents.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/ThumbEmbed.h"
#include "BuildinPanel/Thumbnail/YSThumbnailCacheMgr.h"

#include <folvane/folvane.h>

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using thumbnail_test::PageTest;

namespace {

// The private caches treat the handle as a key to compare, so any distinct number will do. No
// document stands behind it, and it must not reach an engine call.
DDDoc fakeDoc(uintptr_t n)
{
  return reinterpret_cast<DDDoc>(n);
}

// Four bytes a pixel, so an image costs w x h x 4 bytes of the budget: 10 x 10 is 400, the unit
// the size checks below count in.
QImage image(int w, int h)
{
  QImage i(w, h, QImage::Format_RGBA8888_Premultiplied);
  // A new QImage holds uninitialised pixels, so it is filled before use.
  i.fill(Qt::white);
  return i;
}

// Page numbers left in the cache, oldest first.
std::vector<int64_t> pagesOf(const YSThumbnailCacheMgr& cache)
{
  std::vector<int64_t> pages;
  for (const auto& entry : cache.caches())
    pages.push_back(entry.pageNum);
  return pages;
}

// 1024 x 2048 x 4 = 8 MiB: four fill the budget.
constexpr int kQuarterW = 1024, kQuarterH = 2048;

} // namespace

// Room is made before storing: both the clean page 0 and the stale page 1 go, and the image is
// kept although nothing more can be evicted for it.
TEST(ThumbCache, AnImageLargerThanTheBudgetEmptiesTheCacheAndIsStored)
{
  YSThumbnailCacheMgr cache;
  cache.addCache(image(10, 10), fakeDoc(1), 0, 0, false);
  cache.addCache(image(10, 10), fakeDoc(1), 1, 0, true);
  // 4096 x 4096 x 4 is 64 MiB, twice the 32 MiB that four quarter images add up to.
  cache.addCache(image(4096, 4096), fakeDoc(1), 2, 0, false);
  EXPECT_EQ(pagesOf(cache), (std::vector<int64_t>{2}));
  EXPECT_GT(cache.size(), YSThumbnailCacheMgr::kBudget);
  // The next addition makes room again.
  cache.addCache(image(10, 10), fakeDoc(1), 3, 0, false);
  EXPECT_EQ(pagesOf(cache), (std::vector<int64_t>{3}));
  EXPECT_EQ(cache.size(), 400);
}

// Four images of 8 MiB fill the budget exactly, so the fifth needs exactly one eviction. Each case
// marks other pages stale first and checks which page pays for it.
TEST(ThumbCache, EvictionTakesStaleEntriesFirstThenTheOldest)
{
  struct Case {
    const char* name;
    std::vector<int64_t> stale; // pages invalidated before the fifth image
    // Pages in cache order afterwards. With 1 and 3 stale, dropping page 1 frees enough, so page 3
    // stays although it is stale too.
    std::vector<int64_t> left;
  };
  const Case cases[] = {
      {"only clean entries: the oldest goes", {}, {1, 2, 3, 4}},
      {"a newer stale entry goes before older clean ones", {2}, {0, 1, 3, 4}},
      {"two stale ones, one of them enough", {1, 3}, {0, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    YSThumbnailCacheMgr cache;
    for (int64_t page = 0; page < 4; ++page)
      cache.addCache(image(kQuarterW, kQuarterH), fakeDoc(1), page, 0, false);
    for (int64_t page : c.stale)
      cache.invalidate(fakeDoc(1), page);
    cache.addCache(image(kQuarterW, kQuarterH), fakeDoc(1), 4, 0, false);
    EXPECT_EQ(pagesOf(cache), c.left) << c.name;
    // A total equal to the budget is allowed: one entry went, not two.
    EXPECT_EQ(cache.size(), YSThumbnailCacheMgr::kBudget) << c.name;
  }
}

// findCache answers in two ways. With the flag it returns the nearest size of the same document,
// page and rotation, stale or not, and the flag tells whether it is exact and clean. Without the
// flag it returns an exact, clean image or a null one.
TEST(ThumbCache, LookupsAnswerTheExactSizeOrTheNearestWithTheValidityFlag)
{
  YSThumbnailCacheMgr cache;
  DDDoc doc = fakeDoc(1);
  cache.addCache(image(88, 105), doc, 0, 0, false);
  cache.addCache(image(70, 84), doc, 0, 0, false);
  cache.addCache(image(88, 105), doc, 0, 90, false);
  // The last argument stores the entry as stale from the start, with no call to invalidate.
  cache.addCache(image(40, 40), doc, 1, 0, true);

  struct Case {
    const char* name;
    int64_t page;
    int width, height;
    int16_t rotate;
    QSize found; // empty: none
    bool valid;
    // Whether the lookup without the flag finds an image; it matches the valid column in every
    // row.
    bool plainFinds;
  };
  const Case cases[] = {
      {"exact and clean", 0, 70, 84, 0, {70, 84}, true, true},
      {"a new size answers the nearest older one", 0, 110, 131, 0, {88, 105}, false, false},
      {"the nearest below", 0, 56, 67, 0, {70, 84}, false, false},
      {"another rotation is another key", 0, 70, 84, 180, {}, false, false},
      {"a stale entry of exactly that size", 1, 40, 40, 0, {40, 40}, false, false},
      {"another document finds nothing", 0, 70, 84, 0, {}, false, false},
  };
  for (const Case& c : cases) {
    // The row's name chooses the document, so renaming that row would make it ask for the real key
    // and fail.
    const DDDoc asked = QString(c.name).startsWith("another document") ? fakeDoc(2) : doc;
    // Starts as the opposite of the expected answer, so findCache has to write the flag even when
    // it finds nothing.
    bool valid = !c.valid;
    const QImage found = cache.findCache(asked, c.page, c.width, c.height, c.rotate, &valid);
    // A null image reports 0 x 0 while a default QSize is -1 x -1; both sides are brought to
    // QSize() so that two misses compare equal.
    EXPECT_EQ(found.isNull() ? QSize() : found.size(), c.found.isEmpty() ? QSize() : c.found)
        << c.name;
    EXPECT_EQ(valid, c.valid) << c.name;
    EXPECT_EQ(!cache.findCache(asked, c.page, c.width, c.height, c.rotate).isNull(), c.plainFinds)
        << c.name;
  }
}

// Page 1 is stale as well but belongs to another page than the one added, so it must survive the
// addition.
TEST(ThumbCache, AddingReplacesOnlyTheStaleEntriesOfThatPage)
{
  YSThumbnailCacheMgr cache;
  DDDoc doc = fakeDoc(1);
  cache.addCache(image(88, 105), doc, 0, 0, false);
  cache.addCache(image(70, 84), doc, 0, 90, false);
  cache.addCache(image(70, 84), doc, 1, 0, false);
  cache.invalidate(doc, 0);
  cache.invalidate(doc, 1);
  cache.addCache(image(110, 131), doc, 0, 0, false);
  // Both stale entries of page 0 went, whatever their size and rotation.
  EXPECT_EQ(pagesOf(cache), (std::vector<int64_t>{1, 0}));
  // The total drops with the replaced entries: 23520 bytes for page 1 and 57640 for the new image,
  // 81160 together.
  EXPECT_EQ(cache.size(), 70 * 84 * 4 + 110 * 131 * 4);
}

TEST(ThumbCache, ClearsRemoveTheirDocumentPageAndRange)
{
  YSThumbnailCacheMgr cache;
  for (uintptr_t d = 1; d <= 2; ++d)
    for (int64_t page = 0; page < 4; ++page)
      cache.addCache(image(10, 10), fakeDoc(d), page, 0, false);
  // Both ends of the range are included: pages 1 and 2 go, 0 and 3 stay.
  cache.clear(fakeDoc(1), 1, 2);
  cache.clear(fakeDoc(2), 3);
  EXPECT_EQ(pagesOf(cache), (std::vector<int64_t>{0, 3, 0, 1, 2}));
  cache.clear(fakeDoc(2));
  EXPECT_EQ(pagesOf(cache), (std::vector<int64_t>{0, 3}));
  // Two images of 10 x 10 are left, 400 bytes each.
  EXPECT_EQ(cache.size(), 800);
  cache.clear();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.size(), 0);
}

// Tests of the cache that every document shares. It outlives a single test, so TearDown empties it
// before the base class cleans up; otherwise entries would leak into the next test's counts.
class SharedThumbCache : public PageTest {
protected:
  void TearDown() override
  {
    YSThumbnailCacheMgr::shared().clear();
    PageTest::TearDown();
  }

  // One clean image of each page.
  void fill(DDDoc pd, int pages)
  {
    for (int page = 0; page < pages; ++page)
      YSThumbnailCacheMgr::shared().addCache(image(20, 20), pd, page, 0, false);
  }

  // The lookup without the flag skips stale entries, so a result means the image is still current.
  // The 20 x 20 size must match what fill stores.
  static bool clean(DDDoc pd, int page)
  {
    return !YSThumbnailCacheMgr::shared().findCache(pd, page, 20, 20, 0).isNull();
  }

  // The lookup with the flag also returns stale entries, so this fails only when the page's image
  // was dropped. Together with clean it tells stale from gone.
  static bool present(DDDoc pd, int page)
  {
    bool valid = false;
    return !YSThumbnailCacheMgr::shared().findCache(pd, page, 20, 20, 0, &valid).isNull();
  }
};

TEST_F(SharedThumbCache, AnnotationChangesMarkThePageStaleOnlyForAppearanceOrPlace)
{
  YSDoc* doc = openNumbered(3);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  DDPage page = DDDocAcquirePage(pd, 1);
  const _t_DUFixedRect rect{FloatToDUFixed(10), FloatToDUFixed(60), FloatToDUFixed(60),
                            FloatToDUFixed(10)};
  DDAnnot annot = DDPageAddNewAnnot(page, DD_ANNOT_INDEX_END, DUAtomFromString("Square"), &rect);
  // Filled after the annotation was added, so whatever the adding did to the cache does not affect
  // the cases.
  fill(pd, 3);

  struct Case {
    const char* key;
    DUErrorCode error;
    bool staysClean;
  };
  // A nonzero error means the change did not happen, so even AP leaves the page clean then.
  const Case cases[] = {
      {"Contents", 0, true}, {"C", 0, true}, {"AP", 1, true}, {"AP", 0, false}, {"Rect", 0, false}};
  for (const Case& c : cases) {
    DDAnnotNotifyDidChange(annot, DUAtomFromString(c.key), c.error);
    EXPECT_EQ(clean(pd, 1), c.staysClean) << c.key << " error " << c.error;
    EXPECT_TRUE(present(pd, 1)) << "a stale image stays drawable";
    EXPECT_TRUE(clean(pd, 0) && clean(pd, 2)) << c.key;
    // Replaces the stale image of page 1, so the next case starts from clean pages again.
    fill(pd, 3);
  }
  DDPageRelease(page);
}

TEST_F(SharedThumbCache, PageChangesMarkStaleOrDropWhatTheyTouch)
{
  YSDoc* doc = openNumbered(4);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();

  fill(pd, 4);
  DDPage page = DDDocAcquirePage(pd, 2);
  DDPageNotifyContentsDidChange(page, 1);
  EXPECT_FALSE(clean(pd, 2));
  EXPECT_TRUE(present(pd, 2));
  EXPECT_TRUE(clean(pd, 1));

  // Starts afresh, so that a missing page 2 below can be put down to the rotation.
  YSThumbnailCacheMgr::shared().clear();
  fill(pd, 4);
  DDPageSetRotate(page, 90);
  DDPageRelease(page);
  // A rotation drops the pages it names only.
  EXPECT_FALSE(present(pd, 2));
  EXPECT_TRUE(clean(pd, 0) && clean(pd, 1) && clean(pd, 3));

  // Any other page operation takes every image of the document with it:
  // pages that go, a page's presentation, thumbnails embedded.
  const std::function<void()> operations[] = {
      [&] { DDDocDeletePages(pd, 3, 3, nullptr, nullptr); },
      [&] {
        DDPage first = DDDocAcquirePage(pd, 0);
        DDPageSetDuration(first, FloatToDUFixed(2));
        DDPageRelease(first);
      },
      [&] { EmbedAllPageThumbnails(doc->dvDoc(), false); },
  };
  for (size_t i = 0; i < std::size(operations); ++i) {
    // The first operation deletes page 3 of the four, so just pages 0 to 2 exist for all the
    // rounds.
    fill(pd, 3);
    operations[i]();
    EXPECT_EQ(YSThumbnailCacheMgr::shared().count(), 0u) << "operation " << i;
  }
}

TEST_F(SharedThumbCache, AClosedDocumentLeavesNoEntries)
{
  YSDoc* doc = openNumbered(2);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  fill(pd, 2);
  // An entry of another document shows that closing removes the closed document's images and not
  // the whole cache.
  YSThumbnailCacheMgr::shared().addCache(image(20, 20), fakeDoc(7), 0, 0, false);
  doc->close(true);
  settle();
  // An assertion that stops the test, because front() on an empty list below would be undefined.
  ASSERT_EQ(YSThumbnailCacheMgr::shared().count(), 1u);
  EXPECT_EQ(YSThumbnailCacheMgr::shared().caches().front().pdDoc, fakeDoc(7));
}
