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

private:
  using Key = std::pair<int, bool>; // page object number, visible only
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<int>()(k.first) * 2 + k.second; }
  };
  _t_DDDocRec& doc_;
  // Most recent first; finders keep their own references, so evicting is safe.
  std::list<std::pair<Key, std::shared_ptr<const WordList>>> lists_;
  std::unordered_map<Key, decltype(lists_)::iterator, KeyHash> index_;
};

// The page's list from its document's cache. The caller holds the document lock.
std::shared_ptr<const WordList> pageWordList(_t_DDDocRec& doc, _t_DDPageRec& page,
                                             bool visibleOnly);
// The page's list when its document's cache holds it, else null. The caller
// holds the document lock.
std::shared_ptr<const WordList> cachedWordList(_t_DDDocRec& doc, int pageObjNum, bool visibleOnly);

} // namespace folvane::text
