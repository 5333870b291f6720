// The page-image cache shared by every page view: rendered page images kept
// by document, page, pixel size and rotation within a byte budget, so that
// scrolling back or a second view of the same document shows a page at once.
// Each sharp image also leaves a small preview, kept within a budget of its
// own: a page that was shown once never shows blank again while its sharp
// image renders. Stale images (the page changed) stay as placeholders until
// replaced.
#pragma once

#include <folvane/types.h>

struct YSDocChange;

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <vector>

class YSPageCacheMgr {
public:
  // Bytes of the sharp images together (sixteen letter pages at 72 dpi,
  // four at 144), and of the previews together (about a hundred pages):
  // half a gigabyte of page images per process is too much beside the
  // other programs of a desktop session, so the budgets are small and a
  // preference raises them.
  static constexpr double kBudget = 32.0 * (1 << 20);
  static constexpr double kPreviewBudget = 16.0 * (1 << 20);
  // The engine's display lists of pages drawn, the third thing scrolling
  // leaves behind, in megabytes (set on the engine when the shared cache
  // is made).
  static constexpr int32_t kListBudgetMB = 32;
  // The preferences that replace them, in megabytes.
  static constexpr const char* kPrefSection = "PageView";
  static constexpr const char* kPrefBudget = "PageCacheMB";
  static constexpr const char* kPrefPreviewBudget = "PreviewCacheMB";
  static constexpr const char* kPrefListBudget = "ListCacheMB";
  // A preview's longer side in pixels; images no larger get none.
  static constexpr int kPreviewSide = 320;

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
  // A private cache (tests, the thumbnails' store); registers nothing. No
  // preview budget: no previews.
  explicit YSPageCacheMgr(double budget = kBudget, double previewBudget = 0)
  {
    sharp_.budget = budget;
    previews_.budget = previewBudget;
  }

  static double GetImageSize(const QImage& image);
  // The preview of an image; null when the image is small enough itself.
  static QImage makePreview(const QImage& image);
  // The size of the preview of an image of that size; empty: none.
  static QSize previewSize(QSize image);

  // Images over a new budget go at once, farthest first.
  void setBudgets(double budget, double previewBudget);
  double budget() const { return sharp_.budget; }
  double previewBudget() const { return previews_.budget; }

  void clear();
  // Drops every image of the document (closed, pages changed, optional
  // content changed).
  void clear(DDDoc doc);
  void clear(DDDoc doc, int64_t pageNum);
  void clear(DDDoc doc, int64_t fromPage, int64_t toPage);
  void clearDirty(DDDoc doc, int64_t pageNum);
  // Marks the page's images stale; they stay as placeholders.
  void invalidate(DDDoc doc, int64_t pageNum);

  // Nothing for a null image. A sharp image also leaves its page a preview
  // when it has no fresh one.
  void addCache(const QImage& image, DDDoc doc, int64_t pageNum, int16_t rotate);
  // A preview rendered as such (a page not drawn sharp yet); replaces the
  // page's stale one, not a fresh one.
  void addPreview(const QImage& preview, DDDoc doc, int64_t pageNum, int16_t rotate);
  // The fresh image of exactly that size, else null.
  QImage findCache(DDDoc doc, int64_t pageNum, int width, int height, int16_t rotate) const;
  // Exact size first (isValid = fresh), else the nearest size, the page's
  // preview included (isValid false; a preview is never an exact match).
  QImage findCache(DDDoc doc, int64_t pageNum, int width, int height, int16_t rotate,
                   bool includeDirty, bool* isValid) const;

  // The pages a view shows, so that eviction keeps what is near some view:
  // after stale images, the image farthest from every view of its document
  // goes first (images of documents no view shows before all others).
  void setViewRange(const void* view, DDDoc doc, int64_t firstPage, int64_t lastPage);
  void removeView(const void* view);

  // The sharp images, and the previews, oldest first.
  const std::vector<YSPageCache>& caches() const { return sharp_.entries; }
  const std::vector<YSPageCache>& previews() const { return previews_.entries; }
  // Bytes of each.
  double size() const { return sharp_.size; }
  double previewSize() const { return previews_.size; }

private:
  // Keeps the shared cache in step with the documents.
  void observeChanges(const YSDocChange& change);
  void drop(DDDoc doc);
  struct Tier {
    std::vector<YSPageCache> entries;
    double size = 0;
    double budget = 0;
  };
  template <class Pred> void removeIf(Pred pred);
  static void removeAt(Tier& tier, size_t index);
  // Drops images of the tier until `more` bytes fit its budget: stale ones
  // first, then the farthest from the views (the oldest of equals).
  void makeRoom(Tier& tier, double more);
  static void append(Tier& tier, QImage image, DDDoc doc, int64_t pageNum, int16_t rotate);
  bool hasFreshPreview(DDDoc doc, int64_t pageNum, int16_t rotate) const;
  // Pages between the image and the nearest view of its document.
  int64_t distanceFromViews(const YSPageCache& cache) const;

  struct ViewRange {
    const void* view;
    DDDoc doc;
    int64_t first;
    int64_t last;
  };
  std::vector<ViewRange> views_;

  Tier sharp_;
  Tier previews_;
};
