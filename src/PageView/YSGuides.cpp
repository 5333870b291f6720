/*
 * Stores guide records in a plain vector, in order of creation rather than by page, and finds them
 * by linear search. Inserting a guide creates the page's record on demand; removing one leaves the
 * record in place even when its lists become empty. The page-change methods only drop or renumber
 * records and never touch the coordinates.
 */
#include "PageView/YSGuides.h"

#include <algorithm>

YSPageGuides* YSGuides::getPageGuides(int32_t page, bool create)
{
  for (YSPageGuides& r : records_)
    if (r.pageNum == page)
      return &r;
  if (!create)
    return nullptr;
  YSPageGuides record;
  record.pageNum = page;
  // Adding a record can reallocate the vector, so record pointers obtained earlier must not be
  // used afterwards.
  records_.push_back(std::move(record));
  return &records_.back();
}

const YSPageGuides* YSGuides::find(int32_t page) const
{
  for (const YSPageGuides& r : records_)
    if (r.pageNum == page)
      return &r;
  return nullptr;
}

int32_t YSGuides::insert(int32_t page, bool horz, int32_t value)
{
  std::vector<int32_t>& list = getPageGuides(page, true)->list(horz);
  const auto at = std::upper_bound(list.begin(), list.end(), value);
  // The index is taken before the insertion, which may invalidate the iterator. Inserting 20 into
  // 10, 20, 30 gives index 2.
  const auto index = at - list.begin();
  list.insert(at, value);
  return int32_t(index);
}

bool YSGuides::remove(int32_t page, bool horz, int32_t index)
{
  YSPageGuides* r = getPageGuides(page, false);
  if (!r || index < 0 || size_t(index) >= r->list(horz).size())
    return false;
  r->list(horz).erase(r->list(horz).begin() + index);
  return true;
}

void YSGuides::clearPage(int32_t page)
{
  std::erase_if(records_, [&](const YSPageGuides& r) { return r.pageNum == page; });
}

void YSGuides::pagesDeleted(int32_t fromPage, int32_t toPage)
{
  const int32_t first = std::min(fromPage, toPage);
  const int32_t last = std::max(fromPage, toPage);
  // Erasing must come before renumbering: after deleting pages 2 to 4, page 7 becomes 4 and would
  // otherwise be erased as well.
  std::erase_if(records_,
                [&](const YSPageGuides& r) { return r.pageNum >= first && r.pageNum <= last; });
  for (YSPageGuides& r : records_)
    if (r.pageNum > last)
      r.pageNum -= last - first + 1;
}

void YSGuides::pagesInserted(int32_t insertAfter, int32_t count)
{
  const int32_t first = insertAfter < 0 ? 0 : insertAfter + 1;
  for (YSPageGuides& r : records_)
    if (r.pageNum >= first)
      r.pageNum += count;
}

int32_t YSGuides::moveAfterWithoutMoved(int32_t after, int32_t first, int32_t last)
{
  // Moving pages 2 to 4 behind page 8 gives 5, because three of the pages before the target are
  // taken out first.
  return after < first ? after : after - (last - first + 1);
}

void YSGuides::pagesMoved(int32_t moveAfter, int32_t fromPage, int32_t toPage)
{
  const int32_t start = std::min(fromPage, toPage);
  const int32_t end = std::max(fromPage, toPage);
  const int32_t length = end - start + 1;
  // The number the first moved page will have afterwards.
  const int32_t to = moveAfter < 0 ? 0 : moveAfter + 1;
  if (to == start)
    return;
  for (YSPageGuides& r : records_) {
    const int32_t p = r.pageNum;
    // Towards the front: moving pages 5 and 6 after page 1 makes them 2 and 3, while pages 2 to 4
    // become 4 to 6.
    if (to < start) {
      if (p >= start && p <= end)
        r.pageNum = p - (start - to);
      else if (p >= to && p < start)
        r.pageNum = p + length;
    } else {
      // Towards the back: moving pages 2 and 3 with moveAfter 4 makes them 5 and 6, and pages 4 to
      // 6 close the gap as 2 to 4.
      if (p >= start && p <= end)
        r.pageNum = p + (to - start);
      else if (p > end && p <= to + length - 1)
        r.pageNum = p - length;
    }
  }
}
