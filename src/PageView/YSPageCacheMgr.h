// The page-image cache shared by every page view: rendered page images kept
// by document, page, pixel size and rotation within one byte budget, so that
// scrolling back or a second view of the same document shows a page at once.
// Stale images (the page changed) stay as placeholders until replaced.
#pragma once

#include <folvane/types.h>

struct YSDocChange;

#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

class YSPageCacheMgr {
public:
  // 512 MiB: width x height x 4 of every image together.
  static constexpr double kBudget = 536870912.0;

  struct YSPageCache {
    bool dirty = true;
    int16_t rotate = 0;
    DDDoc pdDoc = nullptr;
    int64_t pageNum = -1;
    QImage image;
    bool isDirty() const { return dirty; }
  };

  // Created on first use, observing every document's changes, and kept.
  static YSPageCacheMgr& shared();
  // The shared cache when it was made already, else null.
  static YSPageCacheMgr* sharedIfMade();
  // Tests watch the shared cache's drops through this procedure, called
  // with the document (null: every document) instead of dropping; an empty
  // one restores dropping.
  using DropWatcher = std::function<void(DDDoc doc)>;
  static void setDropWatcher(DropWatcher watcher);
  // A private cache for tests; registers nothing.
  explicit YSPageCacheMgr(double budget = kBudget) : budget_(budget) {}

  static double GetImageSize(const QImage& image);

  void clear();
  // Drops every image of the document (closed, pages changed, optional
  // content changed).
  void clear(DDDoc doc);
  void clear(DDDoc doc, int64_t pageNum);
  void clear(DDDoc doc, int64_t fromPage, int64_t toPage);
  void clearDirty(DDDoc doc, int64_t pageNum);
  // Marks the page's images stale; they stay as placeholders.
  void invalidate(DDDoc doc, int64_t pageNum);

  // Nothing for a null image.
  void addCache(const QImage& image, DDDoc doc, int64_t pageNum, int16_t rotate);
  // The fresh image of exactly that size, else null.
  QImage findCache(DDDoc doc, int64_t pageNum, int width, int height, int16_t rotate) const;
  // Exact size first (isValid = fresh), else the nearest size (isValid false).
  QImage findCache(DDDoc doc, int64_t pageNum, int width, int height, int16_t rotate,
                   bool includeDirty, bool* isValid) const;

  // The pages a view shows, so that eviction keeps what is near some view:
  // after stale images, the image farthest from every view of its document
  // goes first (images of documents no view shows before all others).
  void setViewRange(const void* view, DDDoc doc, int64_t firstPage, int64_t lastPage);
  void removeView(const void* view);

  const std::vector<YSPageCache>& caches() const { return caches_; }
  double size() const { return size_; }

private:
  // Keeps the shared cache in step with the documents.
  void observeChanges(const YSDocChange& change);
  void drop(DDDoc doc);
  template <class Pred> void removeIf(Pred pred);
  void removeAt(size_t index);
  // Pages between the image and the nearest view of its document.
  int64_t distanceFromViews(const YSPageCache& cache) const;

  struct ViewRange {
    const void* view;
    DDDoc doc;
    int64_t first;
    int64_t last;
  };
  std::vector<ViewRange> views_;

  double budget_;
  std::vector<YSPageCache> caches_;
  double size_ = 0;
};
