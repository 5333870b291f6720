#include "PageView/YSPageCacheMgr.h"

#include "Common/StartupDeferral.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "Notification/YSDocChanges.h"
#include "PageView/YSMemoryGiveBack.h"

#include <folvane/prefs.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Set by shared(), so sharedIfMade() can look without creating the cache.
YSPageCacheMgr* gShared = nullptr;

} // namespace

YSPageCacheMgr* YSPageCacheMgr::sharedIfMade()
{
  return gShared;
}

YSPageCacheMgr& YSPageCacheMgr::shared()
{
  static YSPageCacheMgr* instance = [] {
    // Budgets in whole megabytes, from one to 64 GB.
    auto megabytes = [](const char* key, int32_t fallback) {
      return std::clamp(DVAppGetPrefInt(kPrefSection, key, fallback), 1, 1 << 16);
    };
    constexpr double kMB = 1 << 20;
    auto* mgr =
        new YSPageCacheMgr(megabytes(kPrefBudget, int32_t(kBudget / kMB)) * kMB,
                           megabytes(kPrefPreviewBudget, int32_t(kPreviewBudget / kMB)) * kMB);
    // This budget goes to the engine as a count of megabytes, while the two above are turned into
    // bytes.
    DDSetPreference(DD_PREF_DISPLAY_LIST_CACHE_MB,
                    uint32_t(megabytes(kPrefListBudget, kListBudgetMB)));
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
  // One slot for the process: a new watcher replaces the old, and an empty one restores the plain
  // clearing in drop().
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
  // A watcher takes the place of the clearing: nothing is removed here when one is set. A null doc
  // stands for every document.
  if (dropWatcher())
    dropWatcher()(doc);
  else if (doc)
    clear(doc);
  else
    clear();
}

void YSPageCacheMgr::observeChanges(const YSDocChange& change)
{
  constexpr uint64_t kWholeDocument = kYSDocPagesInserted | kYSDocPagesDeleted | kYSDocPagesMoved |
                                      kYSDocPagesReplaced | kYSDocPageThumbs |
                                      kYSDocPagePresentation | kYSDocLayers | kYSDocDidClose;
  // The first matching branch wins, from the widest effect to the narrowest: a change that both
  // moves pages and alters contents drops the whole document.
  if (change.flags & kWholeDocument) {
    // Images of pages that moved, went or changed, and of every page when
    // layers were shown or hidden, show the old state.
    drop(change.doc);
    // Asked for after the drop, so the images are let go before their memory is given back.
    if (change.flags & kYSDocDidClose)
      YSGiveBackMemoryAfterClose();
  } else if (change.flags & kYSDocPageBoxes) {
    // A page turned or cropped: only its own images are wrong.
    clear(change.doc, change.firstPage, change.lastPage);
  } else if (change.flags & kYSDocPageContents) {
    // Marked dirty rather than removed, so the old image can still stand in until the page is
    // drawn again.
    invalidate(change.doc, change.firstPage);
  } else if (change.flags & kYSDocPreferences) {
    // Only switching the page cache off empties it; switching it on needs nothing.
    if (change.preference == kDVPrefEnablePageCache &&
        DVAppGetPreference(kDVPrefEnablePageCache) == 0)
      drop(nullptr);
  }
}

double YSPageCacheMgr::GetImageSize(const QImage& image)
{
  return image.isNull() ? 0.0 : double(image.sizeInBytes());
}

QSize YSPageCacheMgr::previewSize(QSize image)
{
  // Scales the longer side down to kPreviewSide: an image four times that wide and half as high as
  // wide becomes kPreviewSide by half of it. An image already that small gets no preview, told by
  // an empty size. The minimum of 1 keeps a very thin page from rounding to nothing.
  const int side = std::max(image.width(), image.height());
  if (side <= kPreviewSide)
    return QSize();
  const double s = double(kPreviewSide) / side;
  return QSize(std::max(1, int(std::lround(image.width() * s))),
               std::max(1, int(std::lround(image.height() * s))));
}

QImage YSPageCacheMgr::makePreview(const QImage& image)
{
  const QSize size = previewSize(image.size());
  if (image.isNull() || size.isEmpty())
    return QImage();
  // Pages are opaque: 16 bits a pixel are enough for a stand-in.
  return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB16);
}

void YSPageCacheMgr::removeAt(Tier& tier, size_t index)
{
  // Subtracted while the entry still exists, as the size comes from its image.
  tier.size -= GetImageSize(tier.entries[index].image);
  tier.entries.erase(tier.entries.begin() + static_cast<std::ptrdiff_t>(index));
  if (tier.entries.empty())
    tier.size = 0;
}

template <class Pred> void YSPageCacheMgr::removeIf(Pred pred)
{
  // Walks from the back, so an erase shifts only entries already tested and the remaining indexes
  // stay right.
  for (Tier* tier : {&sharp_, &previews_})
    for (size_t i = tier->entries.size(); i-- > 0;)
      if (pred(tier->entries[i]))
        removeAt(*tier, i);
}

void YSPageCacheMgr::clear()
{
  for (Tier* tier : {&sharp_, &previews_}) {
    tier->entries.clear();
    tier->size = 0;
  }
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
  // Covers both tiers and every size and rotation of the page.
  removeIf([&](const YSPageCache& c) { return c.pdDoc == doc && c.pageNum == pageNum && c.dirty; });
}

void YSPageCacheMgr::invalidate(DDDoc doc, int64_t pageNum)
{
  // Dirty entries still count towards the budget until they are removed.
  for (Tier* tier : {&sharp_, &previews_})
    for (YSPageCache& c : tier->entries)
      if (c.pdDoc == doc && c.pageNum == pageNum)
        c.dirty = true;
}

void YSPageCacheMgr::makeRoom(Tier& tier, double more)
{
  // Dirty images go first, in the order they were added. The index stays put after a removal
  // because the next entry slides into its place.
  for (size_t i = 0; tier.size + more > tier.budget && i < tier.entries.size();) {
    if (tier.entries[i].dirty)
      removeAt(tier, i);
    else
      ++i;
  }
  // Then the image farthest from any visible page goes. With pages 4 to 6 in view, pages 1, 5 and
  // 12 are 3, 0 and 6 away, so 12 goes first. If more alone exceeds the budget, the tier is
  // emptied, and the caller still adds its image.
  while (tier.size + more > tier.budget && !tier.entries.empty()) {
    size_t farthest = 0;
    // Below every real distance, so even an image on a visible page can be chosen when nothing
    // else is left.
    int64_t distance = -1;
    for (size_t i = 0; i < tier.entries.size(); ++i) {
      const int64_t d = distanceFromViews(tier.entries[i]);
      // Strictly greater, so among equals the one added earliest goes.
      if (d > distance) {
        distance = d;
        farthest = i;
      }
    }
    removeAt(tier, farthest);
  }
}

void YSPageCacheMgr::setBudgets(double budget, double previewBudget)
{
  sharp_.budget = budget;
  previews_.budget = previewBudget;
  // Asking for no extra room trims a tier to a lowered budget at once.
  makeRoom(sharp_, 0);
  makeRoom(previews_, 0);
}

void YSPageCacheMgr::append(Tier& tier, QImage image, DDDoc doc, int64_t pageNum, int16_t rotate)
{
  YSPageCache entry;
  entry.dirty = false;
  entry.rotate = rotate;
  entry.pdDoc = doc;
  entry.pageNum = pageNum;
  entry.image = std::move(image);
  // Measured before the entry is moved into the list. Neither the budget nor duplicates are
  // checked here; callers do that first.
  tier.size += GetImageSize(entry.image);
  tier.entries.push_back(std::move(entry));
}

bool YSPageCacheMgr::hasFreshPreview(DDDoc doc, int64_t pageNum, int16_t rotate) const
{
  for (const YSPageCache& c : previews_.entries)
    if (!c.dirty && c.pdDoc == doc && c.pageNum == pageNum && c.rotate == rotate)
      return true;
  return false;
}

void YSPageCacheMgr::addPreview(const QImage& preview, DDDoc doc, int64_t pageNum, int16_t rotate)
{
  // A preview budget of 0 turns previews off, and a fresh preview is kept rather than replaced.
  if (preview.isNull() || previews_.budget <= 0 || hasFreshPreview(doc, pageNum, rotate))
    return;
  // No fresh match exists at this point, so what is removed here are dirty previews of the same
  // page and rotation.
  for (size_t i = previews_.entries.size(); i-- > 0;) {
    const YSPageCache& c = previews_.entries[i];
    if (c.pdDoc == doc && c.pageNum == pageNum && c.rotate == rotate)
      removeAt(previews_, i);
  }
  // Converted before it is measured, so the budget counts the bytes actually kept.
  QImage kept = preview.format() == QImage::Format_RGB16
                    ? preview
                    : preview.convertToFormat(QImage::Format_RGB16);
  makeRoom(previews_, GetImageSize(kept));
  append(previews_, std::move(kept), doc, pageNum, rotate);
}

void YSPageCacheMgr::addCache(const QImage& image, DDDoc doc, int64_t pageNum, int16_t rotate)
{
  if (image.isNull())
    return;
  // Needed for more than space: the short findCache() stops at its first match, so a dirty image
  // of the same size left ahead of the new one would hide it.
  clearDirty(doc, pageNum);
  const bool wantsPreview = previews_.budget > 0 && !hasFreshPreview(doc, pageNum, rotate);
  // While a launch waits for its first page, that page's preview (a smooth
  // scale of the whole page) is made after the page is on screen, from the
  // sharp image if it is still kept: a closed document leaves none.
  if (wantsPreview && this == sharedIfMade() && StartupDeferral::pending()) {
    // Captures the image's key instead of the image, so waiting does not keep its memory alive.
    // Only the shared cache defers, as it lives until the process ends and the captured pointer
    // stays good.
    StartupDeferral::defer([this, key = image.cacheKey(), doc, pageNum, rotate] {
      // If the sharp image has been removed meanwhile, the loop finds nothing and no preview is
      // made.
      for (const YSPageCache& c : sharp_.entries)
        if (c.image.cacheKey() == key && c.pdDoc == doc && c.pageNum == pageNum &&
            c.rotate == rotate) {
          if (!hasFreshPreview(doc, pageNum, rotate))
            addPreview(makePreview(c.image), doc, pageNum, rotate);
          return;
        }
    });
  } else if (wantsPreview) {
    addPreview(makePreview(image), doc, pageNum, rotate);
  }
  // Room is made before the append, so the new image cannot be chosen for removal by its own
  // arrival.
  makeRoom(sharp_, GetImageSize(image));
  append(sharp_, image, doc, pageNum, rotate);
}

void YSPageCacheMgr::setViewRange(const void* view, DDDoc doc, int64_t firstPage, int64_t lastPage)
{
  // Each view has one range, replaced as it scrolls. The view pointer serves purely as a key and
  // is not dereferenced.
  for (ViewRange& v : views_)
    if (v.view == view) {
      v = ViewRange{view, doc, firstPage, lastPage};
      return;
    }
  views_.push_back(ViewRange{view, doc, firstPage, lastPage});
}

void YSPageCacheMgr::removeView(const void* view)
{
  // A range left behind would go on favouring its pages in makeRoom().
  std::erase_if(views_, [&](const ViewRange& v) { return v.view == view; });
}

int64_t YSPageCacheMgr::distanceFromViews(const YSPageCache& cache) const
{
  // Stays at the maximum when no view shows the document, so such images are the first clean ones
  // to go.
  int64_t best = std::numeric_limits<int64_t>::max();
  for (const ViewRange& v : views_) {
    if (v.doc != cache.pdDoc)
      continue;
    // Zero inside the visible range, otherwise the number of pages to its nearer end.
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
  // Looks at sharp images alone, and the first match decides: a dirty one gives a null image,
  // which tells the caller to draw.
  for (const YSPageCache& c : sharp_.entries)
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
  // Points into the entries, which this const search does not change.
  const YSPageCache* nearest = nullptr;
  long best = std::numeric_limits<long>::max();
  for (const Tier* tier : {&sharp_, &previews_})
    for (const YSPageCache& c : tier->entries) {
      if (c.pdDoc != doc || c.pageNum != pageNum || c.rotate != rotate ||
          (c.dirty && !includeDirty))
        continue;
      if (tier == &sharp_ && c.image.width() == width && c.image.height() == height) {
        if (isValid)
          *isValid = !c.dirty;
        return c.image;
      }
      // For 800 x 1000 wanted, a 400 x 500 image is 900 away and a 1600 x 2000 one 1800, so the
      // smaller is taken. On a tie the sharp tier wins, as it is searched first.
      const long distance =
          std::labs(long(c.image.width()) - width) + std::labs(long(c.image.height()) - height);
      if (distance < best) {
        best = distance;
        nearest = &c;
      }
    }
  return nearest ? nearest->image : QImage();
}
