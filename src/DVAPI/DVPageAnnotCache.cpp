#include "DVAPI/DVPageAnnotCache.h"

#include <algorithm>

namespace {

// Enough for the pages a view shows at once; the oldest goes first.
constexpr size_t kKeptPages = 16;

} // namespace

std::shared_ptr<DVCachedPage> DVPageAnnotCache::find(int32_t page, uint64_t edits,
                                                     uint64_t handlers) const
{
  for (const auto& kept : pages_)
    if (kept->page == page)
      return kept->edits == edits && kept->handlers == handlers ? kept : nullptr;
  return nullptr;
}

void DVPageAnnotCache::keep(std::shared_ptr<DVCachedPage> page)
{
  if (!page)
    return;
  std::erase_if(pages_, [&](const auto& kept) { return kept->page == page->page; });
  if (pages_.size() >= kKeptPages)
    pages_.erase(pages_.begin());
  pages_.push_back(std::move(page));
}

void DVPageAnnotCache::clear()
{
  pages_.clear();
}
