// Memory for page bitmaps. Fresh memory is slow to touch (each small page
// of it faults on first write), so page-sized bitmaps are mapped in large
// pages where the system offers them, and a released bitmap's memory goes
// back to a small pool for the next page instead of to the system.
#pragma once

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

class YSPageBitmapPool {
public:
  // At most this many bytes wait in the pool.
  static constexpr size_t kMaxPooledBytes = size_t(48) << 20;
  // Smaller bitmaps come from the ordinary heap.
  static constexpr size_t kMinPooledBytes = size_t(1) << 20;

  explicit YSPageBitmapPool(size_t maxPooledBytes = kMaxPooledBytes);
  ~YSPageBitmapPool();
  YSPageBitmapPool(const YSPageBitmapPool&) = delete;
  YSPageBitmapPool& operator=(const YSPageBitmapPool&) = delete;

  // The process's pool; never destroyed, as bitmaps may outlive everything.
  static YSPageBitmapPool& shared();

  // A bitmap of a 32-bit format, its pixels undefined; null when out of
  // memory. Its memory returns to this pool when the last copy goes, so
  // the pool must outlive its bitmaps.
  QImage make(QSize size, QImage::Format format);
  size_t pooledBytes() const;
  // Maps and touches a block for a bitmap of about this many bytes on a
  // short-lived thread, ahead of a page whose exact size is not known yet
  // (a launch's first page): a bitmap up to this size, and at least half
  // of it, takes that block instead of fresh memory. releaseReserved()
  // gives back a reserved block nobody took, and one still mapping once it
  // is done. The pool waits for its reservations when destroyed.
  void reserve(size_t bytes);
  void releaseReserved();
  // Gives every pooled block back to the system (a document closed: the
  // next pages may be long in coming).
  void releasePooled();
  // Until no reservation is mapping.
  void waitReserved();

private:
  struct Block {
    void* base;
    size_t length;
    bool reserved = false;
  };
  struct Lease;
  static void giveBack(void* lease);
  void put(Block block);

  size_t maxPooledBytes_;
  mutable std::mutex mutex_;
  std::vector<Block> pooled_; // oldest first
  size_t pooledBytes_ = 0;
  int reserving_ = 0;         // reservations still mapping
  bool keepReserved_ = false; // until releaseReserved()
  std::condition_variable reserved_;
};
