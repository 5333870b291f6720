// The document's word lists by page (visible and full lists apart), built on
// demand and dropped when the document model reports a change.
#pragma once

#include "dd/DocRecord.h"
#include "text/WordList.h"

#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

namespace folvane::text {

class WordListCache : public dd::DocCache {
public:
  explicit WordListCache(_t_DDDocRec& doc);
  void pageChanged(int pageObjNum) override;
  void documentChanged() override;

  // The page's list, built now when missing. The caller holds the document lock.
  std::shared_ptr<const WordList> listFor(_t_DDPageRec& page, bool visibleOnly);
  // The page's list when built already, else null. The caller holds the lock.
  std::shared_ptr<const WordList> find(int pageObjNum, bool visibleOnly);
  // The same by page number, without a page record: the number is looked up
  // in the document's page index or among the numbers of lists made in the
  // current page-index epoch. The caller holds the lock.
  std::shared_ptr<const WordList> findAt(int number, bool visibleOnly);
  // The page's list by number, built now when missing. The caller holds the lock.
  std::shared_ptr<const WordList> listAt(int number, bool visibleOnly);

private:
  using Key = std::pair<int, bool>; // page object number, visible only
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<int>()(k.first) * 2 + k.second; }
  };
  _t_DDDocRec& doc_;
  // Most recent first; finders keep their own references, so evicting is safe.
  std::list<std::pair<Key, std::shared_ptr<const WordList>>> lists_;
  std::unordered_map<Key, decltype(lists_)::iterator, KeyHash> index_;
  // Page object numbers by page number, trusted within one page-index epoch:
  // a repeated call for the same page then walks no page tree.
  std::unordered_map<int, int> numbers_;
  uint32_t numbersEpoch_ = 0;
};

// The page's list from its document's cache. The caller holds the document lock.
std::shared_ptr<const WordList> pageWordList(_t_DDDocRec& doc, _t_DDPageRec& page,
                                             bool visibleOnly);
// The page's list when its document's cache holds it, else null. The caller
// holds the document lock.
std::shared_ptr<const WordList> cachedWordList(_t_DDDocRec& doc, int pageObjNum, bool visibleOnly);
// The list of page number `number` from its document's cache, built when
// missing; raises 0x40000002 for a number out of range. The caller holds the
// document lock.
std::shared_ptr<const WordList> pageWordListAt(_t_DDDocRec& doc, int number, bool visibleOnly);

} // namespace folvane::text
