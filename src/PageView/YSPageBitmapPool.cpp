/*
 * Hands out QImages over anonymous memory mappings and takes the memory back when the last copy of
 * an image goes. make() takes a fitting block from the pool or maps a new one; the image's cleanup
 * calls giveBack(), and put() pools or unmaps the block. reserve() puts a block that is already
 * touched into the same pool from a detached thread. One mutex guards the pool and the reservation
 * state, since images can be dropped on other threads.
 */
#include "PageView/YSPageBitmapPool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

constexpr size_t kLargePage = size_t(2) << 20;

size_t roundUp(size_t n, size_t unit)
{
  // Works for units that are not powers of two as well; a multiple of the unit stays as it is.
  return (n + unit - 1) / unit * unit;
}

// Whole large pages when that wastes little, else small pages: large pages
// only back the whole large-page spans of a mapping.
size_t mappedLength(size_t bytes)
{
  // A 1920 x 1080 bitmap needs 8,294,400 bytes; four large pages waste 94,208, less than an
  // eighth, so it gets 8 MB. A 3 MB bitmap would waste 1 MB and keeps small pages.
  const size_t large = roundUp(bytes, kLargePage);
  return large - bytes <= bytes / 8 ? large : roundUp(bytes, size_t(sysconf(_SC_PAGESIZE)));
}

void* mapAligned(size_t length)
{
  // Over-map, then trim to a large-page boundary so large pages can back it.
  const size_t spare = length >= kLargePage ? kLargePage : 0;
  void* raw =
      mmap(nullptr, length + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    return nullptr;
  auto* start = static_cast<char*>(raw);
  auto* aligned = start;
  // Mapping 4 MB plus 2 MB spare at address 3 MB covers 3 to 9 MB: the block becomes 4 to 8 MB,
  // and the 1 MB on either side is unmapped.
  if (spare) {
    aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<uintptr_t>(start), kLargePage));
    if (aligned > start)
      munmap(start, size_t(aligned - start));
    if (const size_t tail = size_t(start + length + spare - (aligned + length)))
      munmap(aligned + length, tail);
#ifdef MADV_HUGEPAGE
    // Only a hint: if the system declines, the block still works with small pages.
    madvise(aligned, length, MADV_HUGEPAGE);
#endif
  }
  return aligned;
}

} // namespace

// What an image's cleanup needs to return its memory; giveBack() deletes it.
struct YSPageBitmapPool::Lease {
  YSPageBitmapPool* pool;
  Block block;
};

YSPageBitmapPool::YSPageBitmapPool(size_t maxPooledBytes) : maxPooledBytes_(maxPooledBytes) {}

YSPageBitmapPool::~YSPageBitmapPool()
{
  // The reserving threads are detached and use this pool, so they must be done before its members
  // go.
  waitReserved();
  for (const Block& b : pooled_)
    munmap(b.base, b.length);
}

YSPageBitmapPool& YSPageBitmapPool::shared()
{
  static auto* pool = new YSPageBitmapPool;
  return *pool;
}

QImage YSPageBitmapPool::make(QSize size, QImage::Format format)
{
  if (size.isEmpty())
    return QImage();
  const qsizetype rowBytes = qsizetype(size.width()) * 4;
  const size_t bytes = size_t(rowBytes) * size_t(size.height());
  // The row length above assumes 4 bytes a pixel, so other formats are left to QImage.
  if (bytes < kMinPooledBytes || QImage::toPixelFormat(format).bitsPerPixel() != 32)
    return QImage(size, format);
  const size_t length = mappedLength(bytes);
  Block block{nullptr, 0};
  {
    std::lock_guard lock(mutex_);
    auto fits = [&](const Block& b) {
      // Ordinary blocks must match exactly, while a reserved one may be up to twice as long: a
      // reserved 12 MB block serves requests from 6 to 12 MB.
      return b.length == length || (b.reserved && b.length >= length && b.length / 2 <= length);
    };
    const auto it = std::find_if(pooled_.begin(), pooled_.end(), fits);
    if (it != pooled_.end()) {
      block = *it;
      // From here on it is an ordinary block, which releaseReserved() leaves in the pool.
      block.reserved = false;
      pooledBytes_ -= it->length;
      pooled_.erase(it);
    }
  }
  // Mapped outside the lock, so other threads need not wait for the system call.
  if (!block.base) {
    block = Block{mapAligned(length), length};
    if (!block.base)
      return QImage();
  }
  auto* lease = new Lease{this, block};
  QImage image(static_cast<uchar*>(block.base), size.width(), size.height(), rowBytes, format,
               &YSPageBitmapPool::giveBack, lease);
  // A null image has not taken over the lease, so the block goes back here.
  if (image.isNull())
    giveBack(lease);
  return image;
}

// Runs on whichever thread drops the last copy.
void YSPageBitmapPool::giveBack(void* data)
{
  auto* lease = static_cast<Lease*>(data);
  lease->pool->put(lease->block);
  delete lease;
}

void YSPageBitmapPool::put(Block block)
{
  {
    std::lock_guard lock(mutex_);
    // A block larger than the whole pool, or a reserved one arriving after releaseReserved(),
    // skips the pool and is unmapped below.
    if (block.length <= maxPooledBytes_ && (!block.reserved || keepReserved_)) {
      pooled_.push_back(block);
      pooledBytes_ += block.length;
      // Marks the block as kept, so the final munmap passes it by. The loop that follows cannot
      // reach it: it is the newest and fits the limit alone.
      block = Block{nullptr, 0};
      // The oldest go back to the system first.
      while (pooledBytes_ > maxPooledBytes_) {
        const Block old = pooled_.front();
        pooled_.erase(pooled_.begin());
        pooledBytes_ -= old.length;
        munmap(old.base, old.length);
      }
    }
  }
  if (block.base)
    munmap(block.base, block.length);
}

void YSPageBitmapPool::reserve(size_t bytes)
{
  if (bytes < kMinPooledBytes || bytes > maxPooledBytes_)
    return;
  const size_t length = mappedLength(bytes);
  {
    std::lock_guard lock(mutex_);
    // Counted before the thread starts, so a waitReserved() right after this call already waits
    // for it.
    ++reserving_;
    keepReserved_ = true;
  }
  auto work = [this, length] {
    // Every page faulted in here, off the thread that waits for the page.
    if (void* base = mapAligned(length)) {
      // Writing every byte makes the system back the whole block now.
      std::memset(base, 0xff, length);
      put(Block{base, length, true});
    }
    // Taken after put(), which locks the same mutex. The count drops only once the block is pooled
    // or unmapped, and notifying under the lock keeps the destructor from finishing its wait
    // during the call.
    std::lock_guard lock(mutex_);
    --reserving_;
    reserved_.notify_all();
  };
  try {
    std::thread(work).detach();
  } catch (const std::system_error&) {
    // Without a thread only the head start is lost; make() maps fresh memory.
    std::lock_guard lock(mutex_);
    --reserving_;
  }
}

void YSPageBitmapPool::releaseReserved()
{
  // Collected under the lock and unmapped after it, so make() and put() are not held up.
  std::vector<Block> released;
  {
    std::lock_guard lock(mutex_);
    // One still mapping is given back when done.
    keepReserved_ = false;
    for (auto it = pooled_.begin(); it != pooled_.end();) {
      if (!it->reserved) {
        ++it;
        continue;
      }
      pooledBytes_ -= it->length;
      released.push_back(*it);
      it = pooled_.erase(it);
    }
  }
  for (const Block& b : released)
    munmap(b.base, b.length);
}

void YSPageBitmapPool::releasePooled()
{
  std::vector<Block> released;
  {
    std::lock_guard lock(mutex_);
    released.swap(pooled_);
    pooledBytes_ = 0;
  }
  for (const Block& b : released)
    munmap(b.base, b.length);
}

void YSPageBitmapPool::waitReserved()
{
  std::unique_lock lock(mutex_);
  reserved_.wait(lock, [this] { return reserving_ == 0; });
}

size_t YSPageBitmapPool::pooledBytes() const
{
  std::lock_guard lock(mutex_);
  return pooledBytes_;
}
