/*
 * Keeps a document's built word lists in most-recently-used order, so a repeated request for a
 * page skips extracting its text. Requests by page number are first turned into an object number,
 * then share one lookup with the rest. The list and its index must change together, since the
 * index holds iterators into the list. A miss builds the list and files it at the front, and
 * reported changes remove entries.
 */
#include "text/WordListCache.h"

#include "core/Context.h"
#include "dd/DocModel.h"
#include "text/PageRef.h"
#include "text/PageText.h"
#include "text/WordBuilder.h"

namespace folvane::text {
namespace {
// Lists kept per document; a page's list can run to a few megabytes.
constexpr size_t kMaxLists = 32;
} // namespace

WordListCache::WordListCache(_t_DDDocRec& doc) : doc_(doc) {}

void WordListCache::pageChanged(int pageObjNum)
{
  // Both variants of a page go stale together. The list node goes first because its iterator is
  // read from the index entry erased next.
  for (bool visible : {true, false}) {
    auto it = index_.find({pageObjNum, visible});
    if (it != index_.end()) {
      lists_.erase(it->second);
      index_.erase(it);
    }
  }
}

void WordListCache::documentChanged()
{
  index_.clear();
  lists_.clear();
}

std::shared_ptr<const WordList> WordListCache::find(int pageObjNum, bool visibleOnly)
{
  const auto it = index_.find({pageObjNum, visibleOnly});
  if (it == index_.end())
    return nullptr;
  // Splicing moves the node without invalidating iterators, so the index needs no update.
  lists_.splice(lists_.begin(), lists_, it->second);
  return it->second->second;
}

std::shared_ptr<const WordList> WordListCache::findAt(int number, bool visibleOnly)
{
  const auto& m = dd::modelOf(doc_);
  // Stays 0 when the number is out of range or not recorded in this epoch, which ends as a miss.
  int objNum = 0;
  if (m.pageIndexValid) {
    if (number >= 0 && static_cast<size_t>(number) < m.pageObjNums.size())
      objNum = m.pageObjNums[static_cast<size_t>(number)];
  } else if (numbersEpoch_ == m.pageIndexEpoch) {
    const auto it = numbers_.find(number);
    if (it != numbers_.end())
      objNum = it->second;
  }
  return objNum > 0 ? find(objNum, visibleOnly) : nullptr;
}

std::shared_ptr<const WordList> WordListCache::listAt(int number, bool visibleOnly)
{
  if (auto found = findAt(number, visibleOnly))
    return found;
  const PageRef ref(&doc_, number);
  _t_DDPageRec& page = ref.record();
  std::shared_ptr<const WordList> list = listFor(page, visibleOnly);
  const uint32_t epoch = dd::modelOf(doc_).pageIndexEpoch;
  // Numbers from another epoch may now belong to other pages, so all are dropped before this one
  // is recorded.
  if (numbersEpoch_ != epoch) {
    numbers_.clear();
    numbersEpoch_ = epoch;
  }
  numbers_[number] = page.objNum;
  return list;
}

std::shared_ptr<const WordList> WordListCache::listFor(_t_DDPageRec& page, bool visibleOnly)
{
  const Key key{page.objNum, visibleOnly};
  if (auto found = find(page.objNum, visibleOnly))
    return found;
  fz_context* ctx = core::threadContext();
  pdf_page* loaded = dd::loadedPage(page);
  std::shared_ptr<const WordList> list =
      buildWordList(extractPageText(ctx, loaded, visibleOnly), &doc_, page.objNum);
  lists_.emplace_front(key, list);
  index_[key] = lists_.begin();
  // A 33rd list evicts the least recently used one, never the one just added in front. Its key is
  // read before the node is popped.
  if (lists_.size() > kMaxLists) {
    index_.erase(lists_.back().first);
    lists_.pop_back();
  }
  return list;
}

std::shared_ptr<const WordList> pageWordList(_t_DDDocRec& doc, _t_DDPageRec& page, bool visibleOnly)
{
  return dd::cacheOf<WordListCache>(doc, dd::CacheTag::WordLists).listFor(page, visibleOnly);
}

std::shared_ptr<const WordList> pageWordListAt(_t_DDDocRec& doc, int number, bool visibleOnly)
{
  return dd::cacheOf<WordListCache>(doc, dd::CacheTag::WordLists).listAt(number, visibleOnly);
}

std::shared_ptr<const WordList> cachedWordList(_t_DDDocRec& doc, int pageObjNum, bool visibleOnly)
{
  return dd::cacheOf<WordListCache>(doc, dd::CacheTag::WordLists).find(pageObjNum, visibleOnly);
}

} // namespace folvane::text
