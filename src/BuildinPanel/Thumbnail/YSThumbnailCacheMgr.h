// The thumbnail image cache: one per process, shared by the thumbnail views
// of every document and separate from the page view's image cache. Images
// are kept by document, page, rotation and pixel size within a 32 MiB
// budget; changed pages turn stale and stay drawable as the nearest match
// until re-rendered, stale images are evicted first, then the oldest.
#pragma once

#include "Notification/YSDocChanges.h"
#include "PageView/YSPageCacheMgr.h"

#include <folvane/types.h>

#include <QImage>

#include <cstdint>

class YSThumbnailCacheMgr {
public:
  // 32 MiB: width x height x 4 of every image together.
  static constexpr double kBudget = 33554432.0;

  // Made on first use, observing every document's changes, and kept for the
  // process.
  static YSThumbnailCacheMgr& shared();
  // A private cache for tests; listens to nothing.
  YSThumbnailCacheMgr();

  // A null image is ignored. Stale entries of the page go first; the image
  // is stored even when it alone exceeds the budget.
  void addCache(const QImage& image, DDDoc doc, int64_t pageNum, int16_t rotate, bool dirty);
  // The exact size (isValid: clean), else the nearest size of the page at
  // that rotation (isValid false), else null.
  QImage findCache(DDDoc doc, int64_t pageNum, int width, int height, int16_t rotate,
                   bool* isValid) const;
  // The image of an exact, clean entry, else null.
  QImage findCache(DDDoc doc, int64_t pageNum, int width, int height, int16_t rotate) const;

  void invalidate(DDDoc doc, int64_t pageNum);
  void clear();
  void clear(DDDoc doc);
  void clear(DDDoc doc, int64_t pageNum);
  // Both ends included.
  void clear(DDDoc doc, int64_t fromPage, int64_t toPage);
  void clearDirty(DDDoc doc, int64_t pageNum);

  double size() const { return store_.size(); }
  size_t count() const { return store_.caches().size(); }
  const std::vector<YSPageCacheMgr::YSPageCache>& caches() const { return store_.caches(); }

private:
  // The page cache's store without view ranges evicts stale entries, then
  // the oldest: the thumbnail rule.
  YSPageCacheMgr store_;
  YSDocChangeSubscription changes_;
};
