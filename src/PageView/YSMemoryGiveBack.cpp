#include "PageView/YSMemoryGiveBack.h"

#include "PageView/YSPageBitmapPool.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

namespace {
bool gPending = false;
} // namespace

void YSGiveBackMemory()
{
  YSPageBitmapPool::shared().releasePooled();
  // Freed page images and engine objects sit in the heap's free lists
  // otherwise: the heap keeps them as long as anything lies above them.
  malloc_trim(0);
}

void YSGiveBackMemoryAfterClose()
{
  if (gPending || !QCoreApplication::instance())
    return;
  gPending = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    gPending = false;
    YSGiveBackMemory();
  });
}
