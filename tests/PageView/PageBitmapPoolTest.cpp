// Page bitmap memory: a released bitmap's memory serves the next bitmap of
// its size, memory still in use is never handed out twice, and the pool
// keeps no more than its byte limit.
#include "PageView/YSPageBitmapPool.h"

#include <QColor>

#include <vector>

#include <gtest/gtest.h>

namespace {

const QSize kPage(612, 792); // over the pooled minimum at 4 bytes a pixel

} // namespace

TEST(PageBitmapPool, ReleasedMemoryServesTheNextBitmapOfItsSize)
{
  YSPageBitmapPool pool;
  QImage first = pool.make(kPage, QImage::Format_RGBA8888_Premultiplied);
  ASSERT_EQ(first.size(), kPage);
  first.fill(Qt::red);
  const uchar* memory = first.constBits();

  QImage copy = first; // a copy keeps the memory in use
  first = QImage();
  EXPECT_EQ(pool.pooledBytes(), 0u);
  QImage second = pool.make(kPage, QImage::Format_RGBA8888_Premultiplied);
  EXPECT_NE(second.constBits(), memory);
  second.fill(Qt::blue);
  EXPECT_EQ(copy.pixelColor(0, 0), QColor(Qt::red)) << "in-use memory untouched";

  copy = QImage();
  EXPECT_GT(pool.pooledBytes(), 0u);
  const QImage third = pool.make(kPage, QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(third.constBits(), memory);
  EXPECT_EQ(third.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(pool.pooledBytes(), 0u);
}

TEST(PageBitmapPool, KeepsNoMoreThanItsLimit)
{
  YSPageBitmapPool pool(size_t(5) << 20); // two page bitmaps, not three
  {
    std::vector<QImage> pages;
    for (int i = 0; i < 3; ++i)
      pages.push_back(pool.make(kPage, QImage::Format_RGBA8888_Premultiplied));
  }
  EXPECT_GT(pool.pooledBytes(), 0u);
  EXPECT_LE(pool.pooledBytes(), size_t(5) << 20);

  // Small bitmaps and other depths come from the heap and are not pooled.
  const size_t before = pool.pooledBytes();
  pool.make(QSize(20, 20), QImage::Format_RGBA8888_Premultiplied);
  pool.make(kPage * 2, QImage::Format_Grayscale8);
  EXPECT_EQ(pool.pooledBytes(), before);
}

TEST(PageBitmapPool, AReservedBlockServesABitmapUpToItsSizeAndAtLeastHalfOfIt)
{
  const size_t reserved = size_t(kPage.width()) * kPage.height() * 4 * 2;
  struct Case {
    QSize size;
    bool takes;
  };
  const Case cases[] = {
      {kPage * 1.2, true},  // a little larger than the page: between half and all
      {kPage * 1.41, true}, // nearly the whole block
      {kPage * 1.5, false}, // more than the block holds
      {kPage * 0.9, false}, // under half of it
  };
  for (const Case& c : cases) {
    YSPageBitmapPool pool;
    pool.reserve(reserved);
    pool.waitReserved();
    ASSERT_GT(pool.pooledBytes(), 0u);
    const size_t block = pool.pooledBytes();
    QImage image = pool.make(c.size, QImage::Format_RGBA8888_Premultiplied);
    ASSERT_EQ(image.size(), c.size);
    image.fill(Qt::green); // the block's memory is writable in full
    EXPECT_EQ(pool.pooledBytes(), c.takes ? 0u : block) << c.size.width();
    image = QImage();
    const size_t before = pool.pooledBytes();
    pool.releaseReserved();
    // A block that served a bitmap is an ordinary one now; one not taken goes.
    EXPECT_EQ(pool.pooledBytes(), c.takes ? before : before - block) << c.size.width();
  }
}

TEST(PageBitmapPool, ReleasingBeforeTheReservationIsMappedKeepsNothing)
{
  YSPageBitmapPool pool;
  pool.reserve(size_t(32) << 20);
  pool.releaseReserved();
  pool.waitReserved();
  EXPECT_EQ(pool.pooledBytes(), 0u);
}
