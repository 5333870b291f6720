// The per-document cache of recorded pages: least recently used first out,
// capped by the display-list cache preference (MB). The document model
// calls pageChanged / documentChanged on every change it makes.
#pragma once

#include "dd/DocRecord.h"
#include "render/PageList.h"

#include <atomic>
#include <list>
#include <memory>

namespace folvane::render {

class DisplayListCache final : public dd::DocCache {
public:
  explicit DisplayListCache(_t_DDDocRec& doc);
  ~DisplayListCache() override;

  // The cached list (now most recent), or null. Lists older than the
  // document's generation are dropped first.
  std::shared_ptr<PageList> find(int pageObjNum, const ListKind& kind);
  void insert(int pageObjNum, const ListKind& kind, std::shared_ptr<PageList> list);

  void pageChanged(int pageObjNum) override;
  void documentChanged() override;

  // False once the document is gone; renders keep it to stop in time.
  std::shared_ptr<const std::atomic<bool>> aliveToken() const { return alive_; }

private:
  struct Entry {
    int objNum;
    ListKind kind;
    std::shared_ptr<PageList> list;
  };
  void dropStale();
  void trimTo(size_t budget);

  _t_DDDocRec& doc_;
  std::list<Entry> entries_; // most recent first
  size_t bytes_ = 0;
  uint64_t generation_;
  std::shared_ptr<std::atomic<bool>> alive_;
};

// The page's list for these draw flags, from the cache or recorded now
// (locks the document), and the document's alive token.
struct AcquiredList {
  std::shared_ptr<PageList> list;
  std::shared_ptr<const std::atomic<bool>> alive;
};
AcquiredList acquirePageList(fz_context* ctx, DDPage page, int32_t drawFlags);
AcquiredList acquirePageList(fz_context* ctx, DDPage page, const ListKind& kind);

} // namespace folvane::render
