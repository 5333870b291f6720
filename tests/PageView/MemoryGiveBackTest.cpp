// A close's give-back runs on the event loop's next turn, after the close's
// observers dropped the document's images: then the pooled page bitmaps go
// back to the system and the style's cached pixmaps, keyed to the closed
// window's widgets, are dropped.
#include "PageView/YSMemoryGiveBack.h"
#include "PageView/YSPageBitmapPool.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPixmapCache>

#include <gtest/gtest.h>

TEST(MemoryGiveBack, PooledBitmapsAndCachedPixmapsGoOnTheNextTurn)
{
  YSPageBitmapPool& pool = YSPageBitmapPool::shared();
  // A page bitmap released, as a closed view's last page is.
  pool.make(QSize(612, 792), QImage::Format_ARGB32_Premultiplied);
  ASSERT_GT(pool.pooledBytes(), 0u);
  const QString key = QStringLiteral("memory-give-back-test");
  QPixmap cached(16, 16);
  cached.fill(Qt::gray);
  ASSERT_TRUE(QPixmapCache::insert(key, cached));

  YSGiveBackMemoryAfterClose();
  YSGiveBackMemoryAfterClose(); // a second close in the same turn
  QPixmap found;
  EXPECT_GT(pool.pooledBytes(), 0u) << "nothing goes before the next turn";
  EXPECT_TRUE(QPixmapCache::find(key, &found));

  QCoreApplication::processEvents();
  EXPECT_EQ(pool.pooledBytes(), 0u);
  EXPECT_FALSE(QPixmapCache::find(key, &found));

  // Asked again after it ran, it runs again.
  pool.make(QSize(612, 792), QImage::Format_ARGB32_Premultiplied);
  ASSERT_GT(pool.pooledBytes(), 0u);
  YSGiveBackMemoryAfterClose();
  QCoreApplication::processEvents();
  EXPECT_EQ(pool.pooledBytes(), 0u);
}
