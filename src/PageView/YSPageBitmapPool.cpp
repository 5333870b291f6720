#include "PageView/YSPageBitmapPool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

constexpr size_t kLargePage = size_t(2) << 20;

size_t roundUp(size_t n, size_t unit)
{
  return (n + unit - 1) / unit * unit;
}

// Whole large pages when that wastes little, else small pages: large pages
// only back the whole large-page spans of a mapping.
size_t mappedLength(size_t bytes)
{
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
  if (spare) {
    aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<uintptr_t>(start), kLargePage));
    if (aligned > start)
      munmap(start, size_t(aligned - start));
    if (const size_t tail = size_t(start + length + spare - (aligned + length)))
      munmap(aligned + length, tail);
#ifdef MADV_HUGEPAGE
    madvise(aligned, length, MADV_HUGEPAGE);
#endif
  }
  return aligned;
}

} // namespace

struct YSPageBitmapPool::Lease {
  YSPageBitmapPool* pool;
  Block block;
};

YSPageBitmapPool::YSPageBitmapPool(size_t maxPooledBytes) : maxPooledBytes_(maxPooledBytes) {}

YSPageBitmapPool::~YSPageBitmapPool()
{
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
  if (bytes < kMinPooledBytes || QImage::toPixelFormat(format).bitsPerPixel() != 32)
    return QImage(size, format);
  const size_t length = mappedLength(bytes);
  Block block{nullptr, 0};
  {
    std::lock_guard lock(mutex_);
    for (auto it = pooled_.begin(); it != pooled_.end(); ++it)
      if (it->length == length) {
        block = *it;
        pooledBytes_ -= it->length;
        pooled_.erase(it);
        break;
      }
  }
  if (!block.base) {
    block = Block{mapAligned(length), length};
    if (!block.base)
      return QImage();
  }
  auto* lease = new Lease{this, block};
  QImage image(static_cast<uchar*>(block.base), size.width(), size.height(), rowBytes, format,
               &YSPageBitmapPool::giveBack, lease);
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
    if (block.length <= maxPooledBytes_) {
      pooled_.push_back(block);
      pooledBytes_ += block.length;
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

size_t YSPageBitmapPool::pooledBytes() const
{
  std::lock_guard lock(mutex_);
  return pooledBytes_;
}
