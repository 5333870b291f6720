#include "BuildinPanel/Thumbnail/YSThumbnailCacheMgr.h"

#include <folvane/du.h>

namespace {

bool changesThumbnail(const YSDocChange& change)
{
  // Of an annotation's own changes only a new appearance or a move changes
  // what a thumbnail shows; adding or removing one always does.
  if (!change.annotKey)
    return true;
  return change.error == 0 &&
         (change.annotKey == DUAtomFromString("AP") || change.annotKey == DUAtomFromString("Rect"));
}

void observeChanges(YSThumbnailCacheMgr& cache, const YSDocChange& change)
{
  // Every page operation but a box change or a rotation takes the whole
  // document's images.
  constexpr uint64_t kPageSet = kYSDocPagesInserted | kYSDocPagesDeleted | kYSDocPagesMoved |
                                kYSDocPagesReplaced | kYSDocPageThumbs | kYSDocPagePresentation;
  if (change.flags & (kYSDocDidClose | kPageSet))
    cache.clear(change.doc);
  else if (change.flags & kYSDocPageBoxes)
    // Box changes keep the page numbers: only the pages named go.
    cache.clear(change.doc, change.firstPage, change.lastPage);
  else if ((change.flags & kYSDocPageContents) && change.firstPage >= 0)
    cache.invalidate(change.doc, change.firstPage);
  else if ((change.flags & kYSDocAnnots) && change.firstPage >= 0 && changesThumbnail(change))
    cache.invalidate(change.doc, change.firstPage);
}

} // namespace

YSThumbnailCacheMgr::YSThumbnailCacheMgr() : store_(kBudget) {}

YSThumbnailCacheMgr& YSThumbnailCacheMgr::shared()
{
  static YSThumbnailCacheMgr* cache = [] {
    auto* made = new YSThumbnailCacheMgr;
    made->changes_ = YSDocChanges::observe(
        nullptr, [made](const YSDocChange& change) { observeChanges(*made, change); });
    return made;
  }();
  return *cache;
}

void YSThumbnailCacheMgr::addCache(const QImage& image, DDDoc doc, int64_t pageNum, int16_t rotate,
                                   bool dirty)
{
  if (image.isNull())
    return;
  store_.addCache(image, doc, pageNum, rotate);
  if (!dirty)
    return;
  // The new entry is the newest; only it turns stale.
  auto& entries = const_cast<std::vector<YSPageCacheMgr::YSPageCache>&>(store_.caches());
  entries.back().dirty = true;
}

QImage YSThumbnailCacheMgr::findCache(DDDoc doc, int64_t pageNum, int width, int height,
                                      int16_t rotate, bool* isValid) const
{
  return store_.findCache(doc, pageNum, width, height, rotate, true, isValid);
}

QImage YSThumbnailCacheMgr::findCache(DDDoc doc, int64_t pageNum, int width, int height,
                                      int16_t rotate) const
{
  return store_.findCache(doc, pageNum, width, height, rotate);
}

void YSThumbnailCacheMgr::invalidate(DDDoc doc, int64_t pageNum)
{
  store_.invalidate(doc, pageNum);
}

void YSThumbnailCacheMgr::clear()
{
  store_.clear();
}

void YSThumbnailCacheMgr::clear(DDDoc doc)
{
  store_.clear(doc);
}

void YSThumbnailCacheMgr::clear(DDDoc doc, int64_t pageNum)
{
  store_.clear(doc, pageNum);
}

void YSThumbnailCacheMgr::clear(DDDoc doc, int64_t fromPage, int64_t toPage)
{
  store_.clear(doc, fromPage, toPage);
}

void YSThumbnailCacheMgr::clearDirty(DDDoc doc, int64_t pageNum)
{
  store_.clearDirty(doc, pageNum);
}
