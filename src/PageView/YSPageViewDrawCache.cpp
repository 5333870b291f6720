// The page view's own draw caches (the last page image and the tiles of
// each page it drew, clean or stale) and the cancelling of queued and
// running renders. The shared page-image cache is not touched here.
#include "PageView/YSPageView.h"

#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageLayout.h"

#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

// Scrolling keeps imagery and work this farthest around the prepared area.
constexpr double kPrepareMargin = 1536.0;

// Rectangles that only share an edge do not meet, and an empty one meets nothing: 0 to 10 and 10
// to 20 gives false.
bool meets(const QRectF& a, const QRectF& b)
{
  return a.intersects(b);
}

// Stale tiles count as much as clean ones, since both hold pixels; a null image adds 0.
int64_t cacheBytes(const YSPageDrawCache& c)
{
  int64_t bytes = c.pageImage.sizeInBytes();
  for (const YSPageTile& tile : c.tiles)
    bytes += tile.image.sizeInBytes();
  return bytes;
}

} // namespace

// Page memory is bounded in bytes, not by what scrolled by (as decided for
// memory after scrolling): over the byte budget (the view's own, at most the
// shared cache's budget for sharp images: tiles are sharp images too), the
// caches of the pages farthest from the visible ones go first; visible pages
// and the page just stored stay.
void YSPageView::trimDrawCaches(int64_t keptPage)
{
  const int64_t budget = std::min(drawCacheBudget_, int64_t(YSPageCacheMgr::shared().budget()));
  int64_t total = 0;
  for (const auto& c : drawCaches_)
    total += cacheBytes(*c);
  // Without a layout the range -1 to -2 is empty, so no page counts as visible and distance is
  // measured from keptPage instead.
  const int64_t first = pageLayout_ ? pageLayout_->firstVisiblePage : -1;
  const int64_t last = pageLayout_ ? pageLayout_->lastVisiblePage : -2;
  auto distance = [&](int64_t page) {
    // -1 protects a page: the search below starts at -1 and takes only greater distances.
    if (page == keptPage || (page >= first && page <= last))
      return int64_t(-1);
    // With pages 4 to 6 visible, page 1 gives max(3, -5) = 3 and page 9 gives max(-5, 3) = 3.
    return first < 0 ? std::abs(page - keptPage) : std::max(first - page, page - last);
  };
  while (total > budget) {
    auto farthest = drawCaches_.end();
    int64_t farthestDistance = -1;
    for (auto it = drawCaches_.begin(); it != drawCaches_.end(); ++it) {
      const int64_t d = distance((*it)->pageNum);
      if (d > farthestDistance) {
        farthest = it;
        farthestDistance = d;
      }
    }
    // Only protected pages are left, so the total may stay over the budget.
    if (farthest == drawCaches_.end())
      return;
    // The bytes are taken off before the erase, which destroys the entry they are counted from.
    total -= cacheBytes(**farthest);
    drawCaches_.erase(farthest);
  }
}

// The pointer stays good while other entries are added, because entries are allocated one by one,
// but not once its own entry is erased, which a trim or a clear may do.
YSPageDrawCache* YSPageView::findDrawCache(int64_t page)
{
  for (auto& cache : drawCaches_)
    if (cache->pageNum == page)
      return cache.get();
  return nullptr;
}

void YSPageView::addDrawCache(int64_t page, const QImage& pageImage, bool isBlurry)
{
  if (pageImage.isNull())
    return;
  if (YSPageDrawCache* cache = findDrawCache(page)) {
    // drawRect looks at tiles before the page image, so old tiles left here would be painted over
    // the new image.
    cache->tiles.clear();
    cache->pageImage = pageImage;
    cache->isBlurry = isBlurry;
  } else {
    auto added = std::make_unique<YSPageDrawCache>();
    added->pageNum = page;
    added->pageImage = pageImage;
    added->isBlurry = isBlurry;
    drawCaches_.push_back(std::move(added));
  }
  trimDrawCaches(page);
}

// A clean tile lies where it was drawn. A stale one is placed from its page coordinates through
// the present layout, so it follows a zoom or a move until it is replaced.
QRectF YSPageView::tileCurrentRect(const YSPageTile& tile, int64_t page) const
{
  if (!tile.dirty || !pageLayout_)
    return tile.rect;
  const QRectF r = pageLayout_->rectToView(tile.fixRect, static_cast<int32_t>(page));
  // The edges are rounded, not the size, so neighbours stay joined: a right edge and the next left
  // edge at 99.6 both become 100.
  return QRectF(QPointF(std::round(r.left()), std::round(r.top())),
                QPointF(std::round(r.right()), std::round(r.bottom())));
}

void YSPageView::addDrawCacheTile(int64_t page, const QImage& tileImage, const QRectF& tileRect)
{
  if (tileImage.isNull())
    return;
  YSPageDrawCache* cache = findDrawCache(page);
  if (!cache) {
    drawCaches_.push_back(std::make_unique<YSPageDrawCache>());
    cache = drawCaches_.back().get();
    cache->pageNum = page;
  }
  auto& tiles = cache->tiles;
  // Stale tiles under the new one go, judged by where they lie now. Running backwards keeps the
  // indexes still to be visited right after an erase.
  for (size_t i = tiles.size(); i-- > 0;)
    if (tiles[i].dirty && tileCurrentRect(tiles[i], page).intersects(tileRect))
      tiles.erase(tiles.begin() + static_cast<std::ptrdiff_t>(i));
  for (YSPageTile& tile : tiles)
    if (tile.rect == tileRect) {
      tile.image = tileImage;
      tile.dirty = false;
      trimDrawCaches(page);
      return;
    }
  YSPageTile tile;
  tile.image = tileImage;
  tile.rect = tileRect;
  // The page coordinates are taken now, while the layout still matches tileRect; once the tile is
  // stale they are the only way to place it.
  if (pageLayout_)
    pageLayout_->viewRectToPage(tileRect, &tile.fixRect, static_cast<int32_t>(page));
  tiles.push_back(std::move(tile));
  trimDrawCaches(page);
}

void YSPageView::invalidateDrawCache()
{
  failedPages_.clear();
  for (size_t i = drawCaches_.size(); i-- > 0;) {
    YSPageDrawCache& c = *drawCaches_[i];
    if (!(c.isBlurry && inSmoothOperation())) {
      c.pageImage = QImage();
      c.isBlurry = false;
    }
    for (YSPageTile& tile : c.tiles)
      tile.dirty = true;
    if (c.pageImage.isNull() && c.tiles.empty())
      drawCaches_.erase(drawCaches_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// The page image goes as soon as its page meets the rectangle, blurry or not, while tiles turn
// stale one by one, so those outside the rectangle stay clean.
void YSPageView::invalidateDrawCache(const QRectF& rect)
{
  for (size_t i = drawCaches_.size(); i-- > 0;) {
    YSPageDrawCache& c = *drawCaches_[i];
    if (pageLayout_ && meets(pageLayout_->getPageRect(c.pageNum), rect)) {
      c.pageImage = QImage();
      c.isBlurry = false;
      failedPages_.erase(c.pageNum);
    }
    for (YSPageTile& tile : c.tiles)
      if (meets(tile.rect, rect))
        tile.dirty = true;
    if (c.pageImage.isNull() && c.tiles.empty())
      drawCaches_.erase(drawCaches_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void YSPageView::clearDrawCache()
{
  drawCaches_.clear();
  failedPages_.clear();
}

// An empty rectangle means everything. Otherwise an entry may be left with neither image nor
// tiles; drawRect then treats the page as if it had no cache.
void YSPageView::clearDrawCacheInRect(const QRectF& rect)
{
  if (rect.isEmpty()) {
    clearDrawCache();
    return;
  }
  for (auto& cache : drawCaches_) {
    auto& tiles = cache->tiles;
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(),
                               [&](const YSPageTile& t) { return meets(t.rect, rect); }),
                tiles.end());
    if (pageLayout_ && meets(pageLayout_->getPageRect(cache->pageNum), rect)) {
      cache->pageImage = QImage();
      cache->isBlurry = false;
    }
  }
}

void YSPageView::clearDrawCacheOutOfRect(const QRectF& rect)
{
  if (rect.isEmpty() || !pageLayout_) {
    clearDrawCache();
    return;
  }
  const YSPageLayout& layout = *pageLayout_;
  for (size_t i = drawCaches_.size(); i-- > 0;) {
    YSPageDrawCache& c = *drawCaches_[i];
    // Visible pages keep all they have, even tiles outside the rectangle.
    if (c.pageNum >= layout.firstVisiblePage && c.pageNum <= layout.lastVisiblePage)
      continue;
    // With a page image to fall back on, tiles are dropped singly. Without one they stay or go
    // together, judged by the page's gray area.
    if (!c.pageImage.isNull()) {
      c.tiles.erase(std::remove_if(c.tiles.begin(), c.tiles.end(),
                                   [&](const YSPageTile& t) { return !meets(t.rect, rect); }),
                    c.tiles.end());
      if (!meets(layout.getPageRect(c.pageNum), rect)) {
        c.pageImage = QImage();
        c.isBlurry = false;
      }
    } else if (!meets(layout.getPageGrayRect(c.pageNum), rect)) {
      c.tiles.clear();
    }
    if (c.pageImage.isNull() && c.tiles.empty())
      drawCaches_.erase(drawCaches_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void YSPageView::cancelDraw()
{
  if (dirtyPages_.empty())
    return;
  YSPageDrawData& head = *dirtyPages_.front();
  // A running render belongs to the first entry of the queue, so only that entry has a half-done
  // image to take back.
  if (drawingHandle_) {
    endRender(1, false);
    if (!head.bDrawingTile) {
      // The unfinished page image leaves the draw cache too.
      YSPageDrawCache* c = findDrawCache(head.pageNum);
      // Copies of a QImage share a cache key until one is changed, so equal keys mean the cache
      // holds the image of this render; another image stays.
      if (c && !c->pageImage.isNull() && c->pageImage.cacheKey() == head.pageImage.cacheKey()) {
        c->pageImage = QImage();
        c->isBlurry = false;
        if (c->tiles.empty())
          drawCaches_.erase(std::find_if(drawCaches_.begin(), drawCaches_.end(),
                                         [&](const auto& p) { return p.get() == c; }));
      }
    }
    head.pageImage = QImage();
    head.isBlurry = false;
  }
  ripContext_.reset();
  resetAnnotPass();
  // The areas are asked to be painted again before the queue is emptied; that paint queues
  // whatever is still missing.
  for (const auto& entry : dirtyPages_)
    setNeedsDisplayInRect(entry->dirtyRect);
  dirtyPages_.clear();
  killDrawTimer();
}

// With inRect true the entries meeting the rectangle are cancelled, with false those that do not.
// An empty rectangle cancels everything in either case.
void YSPageView::cancelDraw(bool inRect, const QRectF& rect)
{
  if (rect.isEmpty()) {
    cancelDraw();
    return;
  }
  auto matches = [&](const YSPageDrawData& e) { return meets(e.dirtyRect, rect) == inRect; };
  // This must come before the erasing below: afterwards another entry may be first, and the render
  // would be taken for its own.
  if (!dirtyPages_.empty() && matches(*dirtyPages_.front())) {
    if (drawingHandle_)
      endRender(1, false);
    ripContext_.reset();
    resetAnnotPass();
  }
  for (size_t i = dirtyPages_.size(); i-- > 0;)
    if (matches(*dirtyPages_[i])) {
      setNeedsDisplayInRect(dirtyPages_[i]->dirtyRect);
      dirtyPages_.erase(dirtyPages_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  if (dirtyPages_.empty())
    killDrawTimer();
}

// Only a blurry render that is already running is stopped. Entries queued behind it stay, and the
// timer is stopped only when none is left.
void YSPageView::cancelDrawBlurryPage()
{
  if (!drawingHandle_ || dirtyPages_.empty() || !dirtyPages_.front()->isBlurry)
    return;
  endRender(1, false);
  ripContext_.reset();
  resetAnnotPass();
  setNeedsDisplayInRect(dirtyPages_.front()->dirtyRect);
  dirtyPages_.erase(dirtyPages_.begin());
  if (dirtyPages_.empty())
    killDrawTimer();
}

void YSPageView::prepareContentInRect(const QRectF& rect)
{
  // A 1000 by 800 rectangle grows to 4072 by 3872. Even an empty one becomes 3072 square, so it
  // does not trigger the clear-everything case of the calls below.
  const QRectF grown =
      rect.adjusted(-kPrepareMargin, -kPrepareMargin, kPrepareMargin, kPrepareMargin);
  cancelDrawOutOfRect(grown);
  clearDrawCacheOutOfRect(grown);
}
