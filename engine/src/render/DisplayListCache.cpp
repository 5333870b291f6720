/*
 * Keeps a document's recorded pages and records a page on a miss. acquirePageList holds the
 * document lock across lookup, recording and insertion, and returns the list with a token that
 * turns false when the cache is destroyed. Both find and insert first compare the document's
 * generation with the one last seen, so lists from before a change are dropped rather than
 * returned.
 */
#include "render/DisplayListCache.h"

#include "core/Context.h"
#include "render/RasterCrew.h"

#include <folvane/dd.h>
#include <folvane/prefs.h>

namespace folvane::render {

DisplayListCache::DisplayListCache(_t_DDDocRec& doc)
    : doc_(doc), generation_(doc.generation), alive_(std::make_shared<std::atomic<bool>>(true))
{}

DisplayListCache::~DisplayListCache()
{
  // Renders share ownership of the flag, so they can still read it after this object is gone.
  alive_->store(false);
}

void DisplayListCache::dropStale()
{
  if (generation_ == doc_.generation)
    return;
  documentChanged();
  generation_ = doc_.generation;
}

std::shared_ptr<PageList> DisplayListCache::find(int objNum, const ListKind& kind)
{
  dropStale();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->objNum == objNum && it->kind == kind) {
      // Relinks the node without copying the entry; the hit moves to the front and is the last to
      // be trimmed.
      entries_.splice(entries_.begin(), entries_, it);
      return entries_.front().list;
    }
  }
  return nullptr;
}

void DisplayListCache::insert(int objNum, const ListKind& kind, std::shared_ptr<PageList> list)
{
  dropStale();
  // The shift turns megabytes into bytes: a preference of 64 gives 67108864.
  const size_t budget = static_cast<size_t>(DDGetPreference(DD_PREF_DISPLAY_LIST_CACHE_MB)) << 20;
  // The size is read before the move two lines down empties the pointer.
  bytes_ += list->bytes();
  entries_.push_front({objNum, kind, std::move(list)});
  trimTo(budget);
}

void DisplayListCache::trimTo(size_t budget)
{
  // The newest list stays even when it alone is over budget.
  while (bytes_ > budget && entries_.size() > 1) {
    bytes_ -= entries_.back().list->bytes();
    entries_.pop_back();
  }
}

void DisplayListCache::pageChanged(int objNum)
{
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->objNum == objNum) {
      bytes_ -= it->list->bytes();
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void DisplayListCache::documentChanged()
{
  entries_.clear();
  bytes_ = 0;
}

AcquiredList acquirePageList(fz_context* ctx, DDPage page, int32_t drawFlags)
{
  return acquirePageList(ctx, page, listKindFor(drawFlags));
}

AcquiredList acquirePageList(fz_context* ctx, DDPage page, const ListKind& kind)
{
  _t_DDPageRec& rec = dd::checkedPage(page);
  _t_DDDocRec& doc = *rec.doc;
  const dd::DocLock lock = dd::lockDoc(doc);
  auto& cache = dd::cacheOf<DisplayListCache>(doc, dd::CacheTag::DisplayLists);
  AcquiredList out{cache.find(rec.objNum, kind), cache.aliveToken()};
  if (!out.list) {
    // A page is about to be drawn: the helpers that draw bands get ready.
    RasterCrew::start();
    out.list = recordPage(ctx, dd::loadedPage(rec), kind);
    if (rec.annotsLeftOut && (kind.annots || kind.widgets))
      out.list->setCut(true);
    cache.insert(rec.objNum, kind, out.list);
  }
  return out;
}

} // namespace folvane::render

void DDPagePrepareDrawing(DDPage page, int32_t flags)
{
  using namespace folvane;
  render::acquirePageList(core::threadContext(), page, flags);
}
