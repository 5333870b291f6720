#include "PageView/YSMemoryGiveBack.h"

#include "PageView/YSPageBitmapPool.h"

#include <QCoreApplication>
#include <QPixmapCache>
#include <QTimer>

#include <jemalloc/jemalloc.h>
#include <malloc.h>

#include <atomic>

// The program links its heap (YSHeapSettings.h); tests and the sanitizers'
// builds run on the C library's, without it.
#pragma weak mallctl

namespace {
// A close may be posted on another thread; the give-back runs on the main one.
std::atomic<bool> gPending = false;

// Gives back the free pages of every arena.
constexpr const char* kPurgeAllArenas = "arena.4096.purge";
static_assert(MALLCTL_ARENAS_ALL == 4096);

void giveBackMemory()
{
  YSPageBitmapPool::shared().releasePooled();
  // The style caches its scroll bars' and buttons' pixmaps under keys that
  // hold each widget's palette, so a closed window's pixmaps are never
  // asked for again; the windows still open draw theirs again once.
  QPixmapCache::clear();
  YSGiveBackFreePages();
}
} // namespace

void YSGiveBackFreePages()
{
  // Each heap keeps freed pages for reuse until asked.
  if (mallctl)
    mallctl(kPurgeAllArenas, nullptr, nullptr, nullptr, 0);
  else
    malloc_trim(0);
}

void YSGiveBackMemoryAfterClose()
{
  if (!QCoreApplication::instance() || gPending.exchange(true))
    return;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    gPending = false;
    giveBackMemory();
  });
}
