#include "PageView/YSPageCacheMgr.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "Notification/YSDocChanges.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

YSPageCacheMgr* gShared = nullptr;

} // namespace

YSPageCacheMgr* YSPageCacheMgr::sharedIfMade()
{
  return gShared;
}

YSPageCacheMgr& YSPageCacheMgr::shared()
{
  static YSPageCacheMgr* instance = [] {
    auto* mgr = new YSPageCacheMgr;
    gShared = mgr;
    // Never ends: the cache lives as long as the process.
    static YSDocChangeSubscription changes = YSDocChanges::observe(
        nullptr, [mgr](const YSDocChange& change) { mgr->observeChanges(change); });
    return mgr;
  }();
  return *instance;
}

namespace {

YSPageCacheMgr::DropWatcher& dropWatcher()
{
  static YSPageCacheMgr::DropWatcher watcher;
  return watcher;
}

} // namespace

void YSPageCacheMgr::setDropWatcher(DropWatcher watcher)
{
  // The shared cache observes changes from its first use on: a watcher
  // must see the drops even before any page was drawn.
  shared();
  dropWatcher() = std::move(watcher);
}

void YSPageCacheMgr::drop(DDDoc doc)
{
  if (dropWatcher())
    dropWatcher()(doc);
  else if (doc)
    clear(doc);
  else
    clear();
}

void YSPageCacheMgr::observeChanges(const YSDocChange& change)
{
  constexpr uint32_t kWholeDocument = kYSDocPagesInserted | kYSDocPagesDeleted | kYSDocPagesMoved |
                                      kYSDocPagesReplaced | kYSDocPageBoxes | kYSDocLayers |
                                      kYSDocDidClose;
  if (change.flags & kWholeDocument) {
    // Images of pages that moved, went or changed, and of every page when
    // layers were shown or hidden, show the old state.
    drop(change.doc);
  } else if (change.flags & kYSDocPageContents) {
    invalidate(change.doc, change.firstPage);
  } else if (change.flags & kYSDocPreferences) {
    if (change.preference == kDVPrefEnablePageCache &&
        DVAppGetPreference(kDVPrefEnablePageCache) == 0)
      drop(nullptr);
  }
}

double YSPageCacheMgr::GetImageSize(const QImage& image)
{
  return image.isNull() ? 0.0 : double(image.width()) * image.height() * 4.0;
}

void YSPageCacheMgr::removeAt(size_t index)
{
  size_ -= GetImageSize(caches_[index].image);
  caches_.erase(caches_.begin() + static_cast<std::ptrdiff_t>(index));
  if (caches_.empty())
    size_ = 0;
}

template <class Pred> void YSPageCacheMgr::removeIf(Pred pred)
{
  for (size_t i = caches_.size(); i-- > 0;)
    if (pred(caches_[i]))
      removeAt(i);
}

void YSPageCacheMgr::clear()
{
  caches_.clear();
  size_ = 0;
}

void YSPageCacheMgr::clear(DDDoc doc)
{
  removeIf([&](const YSPageCache& c) { return c.pdDoc == doc; });
}

void YSPageCacheMgr::clear(DDDoc doc, int64_t pageNum)
{
  removeIf([&](const YSPageCache& c) { return c.pdDoc == doc && c.pageNum == pageNum; });
}

void YSPageCacheMgr::clear(DDDoc doc, int64_t fromPage, int64_t toPage)
{
  removeIf([&](const YSPageCache& c) {
    return c.pdDoc == doc && c.pageNum >= fromPage && c.pageNum <= toPage;
  });
}

void YSPageCacheMgr::clearDirty(DDDoc doc, int64_t pageNum)
{
  removeIf([&](const YSPageCache& c) { return c.pdDoc == doc && c.pageNum == pageNum && c.dirty; });
}

void YSPageCacheMgr::invalidate(DDDoc doc, int64_t pageNum)
{
  for (YSPageCache& c : caches_)
    if (c.pdDoc == doc && c.pageNum == pageNum)
      c.dirty = true;
}

void YSPageCacheMgr::addCache(const QImage& image, DDDoc doc, int64_t pageNum, int16_t rotate)
{
  if (image.isNull())
    return;
  clearDirty(doc, pageNum);
  const double cost = GetImageSize(image);
  // Stale images go first, oldest first; then the farthest from the views
  // (the oldest of equals).
  for (size_t i = 0; size_ + cost > budget_ && i < caches_.size();) {
    if (caches_[i].dirty)
      removeAt(i);
    else
      ++i;
  }
  while (size_ + cost > budget_ && !caches_.empty()) {
    size_t farthest = 0;
    int64_t distance = -1;
    for (size_t i = 0; i < caches_.size(); ++i) {
      const int64_t d = distanceFromViews(caches_[i]);
      if (d > distance) {
        distance = d;
        farthest = i;
      }
    }
    removeAt(farthest);
  }
  YSPageCache entry;
  entry.dirty = false;
  entry.rotate = rotate;
  entry.pdDoc = doc;
  entry.pageNum = pageNum;
  entry.image = image;
  caches_.push_back(std::move(entry));
  size_ += cost;
}

void YSPageCacheMgr::setViewRange(const void* view, DDDoc doc, int64_t firstPage, int64_t lastPage)
{
  for (ViewRange& v : views_)
    if (v.view == view) {
      v = ViewRange{view, doc, firstPage, lastPage};
      return;
    }
  views_.push_back(ViewRange{view, doc, firstPage, lastPage});
}

void YSPageCacheMgr::removeView(const void* view)
{
  std::erase_if(views_, [&](const ViewRange& v) { return v.view == view; });
}

int64_t YSPageCacheMgr::distanceFromViews(const YSPageCache& cache) const
{
  int64_t best = std::numeric_limits<int64_t>::max();
  for (const ViewRange& v : views_) {
    if (v.doc != cache.pdDoc)
      continue;
    const int64_t d = cache.pageNum < v.first  ? v.first - cache.pageNum
                      : cache.pageNum > v.last ? cache.pageNum - v.last
                                               : 0;
    best = std::min(best, d);
  }
  return best;
}

QImage YSPageCacheMgr::findCache(DDDoc doc, int64_t pageNum, int width, int height,
                                 int16_t rotate) const
{
  for (const YSPageCache& c : caches_)
    if (c.pdDoc == doc && c.pageNum == pageNum && c.rotate == rotate && c.image.width() == width &&
        c.image.height() == height)
      return c.dirty ? QImage() : c.image;
  return QImage();
}

QImage YSPageCacheMgr::findCache(DDDoc doc, int64_t pageNum, int width, int height, int16_t rotate,
                                 bool includeDirty, bool* isValid) const
{
  if (isValid)
    *isValid = false;
  const YSPageCache* nearest = nullptr;
  long best = std::numeric_limits<long>::max();
  for (const YSPageCache& c : caches_) {
    if (c.pdDoc != doc || c.pageNum != pageNum || c.rotate != rotate || (c.dirty && !includeDirty))
      continue;
    if (c.image.width() == width && c.image.height() == height) {
      if (isValid)
        *isValid = !c.dirty;
      return c.image;
    }
    const long distance =
        std::labs(long(c.image.width()) - width) + std::labs(long(c.image.height()) - height);
    if (distance < best) {
      best = distance;
      nearest = &c;
    }
  }
  return nearest ? nearest->image : QImage();
}
