#include "PageView/YSMemoryGiveBack.h"

#include "PageView/YSPageBitmapPool.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

#include <atomic>

namespace {
// A close may be posted on another thread; the give-back runs on the main one.
std::atomic<bool> gPending = false;

void giveBackMemory()
{
  YSPageBitmapPool::shared().releasePooled();
  // Freed page images and engine objects sit in the heap's free lists
  // otherwise: the heap keeps them as long as anything lies above them.
  malloc_trim(0);
}
} // namespace

void YSGiveBackMemoryAfterClose()
{
  if (!QCoreApplication::instance() || gPending.exchange(true))
    return;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    gPending = false;
    giveBackMemory();
  });
}

void YSKeepLargeBlocksMapped()
{
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
}

void YSBoundHeapArenas()
{
  mallopt(M_ARENA_MAX, kHeapArenas);
}

void YSSetUpHeapForGiveBack()
{
  YSKeepLargeBlocksMapped();
  YSBoundHeapArenas();
}
