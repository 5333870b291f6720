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
