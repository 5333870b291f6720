/*
 * Keeps annotation rectangles per page and files them in a grid, so a hit test looks at one cell's
 * rectangles instead of the whole page. setRects builds bounds and grid, and candidatesAt finds
 * the cell with the same cellOf arithmetic. The cache hands out a page only while its edits and
 * handlers values match the caller's.
 */
#include "DVAPI/DVPageAnnotCache.h"

#include <algorithm>

namespace {

// Enough for the pages a view shows at once; the oldest goes first.
constexpr size_t kKeptPages = 16;

// Cells per side at most: a few rectangles a cell on a page of thousands.
constexpr int32_t kMaxCells = 32;

bool isEmpty(const DVRect& r)
{
  return r.right < r.left || r.bottom < r.top;
}

} // namespace

// Expects v within low to high. The added 1 keeps high in the last cell and the divisor above
// zero: for 0 to 99 in 4 cells, 99 gives 396 / 100 = 3.
int32_t DVCachedPage::cellOf(int32_t v, int32_t low, int32_t high, int32_t cells) const
{
  const int64_t span = int64_t(high) - low + 1;
  return static_cast<int32_t>((int64_t(v) - low) * cells / span);
}

void DVCachedPage::setRects(std::vector<DVRect> made, const _t_DURealMatrix& matrix)
{
  rects = std::move(made);
  rectsMatrix = matrix;
  hasRects = true;
  // Starts inverted, hence empty, so the first non-empty rectangle replaces it.
  bounds_ = DVRect{1, 1, 0, 0};
  for (const DVRect& r : rects) {
    if (isEmpty(r))
      continue;
    if (isEmpty(bounds_)) {
      bounds_ = r;
      continue;
    }
    bounds_.left = std::min(bounds_.left, r.left);
    bounds_.top = std::min(bounds_.top, r.top);
    bounds_.right = std::max(bounds_.right, r.right);
    bounds_.bottom = std::max(bounds_.bottom, r.bottom);
  }
  int32_t side = 1;
  // Picks the smallest side whose square reaches the rectangle count, up to the limit: 10
  // rectangles give 4 by 4.
  while (side < kMaxCells && side * side < int32_t(rects.size()))
    ++side;
  columns_ = rows_ = isEmpty(bounds_) ? 0 : side;
  cellStart_.assign(size_t(columns_) * size_t(rows_) + 1, 0);
  cellItems_.clear();
  // Counted, then filed in index order, so each cell lists its
  // rectangles in hit order.
  for (int pass = 0; pass < 2 && columns_ > 0; ++pass) {
    std::vector<uint32_t> next;
    // Counts sit one slot up, so summing turns them into start offsets: 0, 2, 0, 3 becomes 0, 2,
    // 2, 5. The copy in next advances while filing and leaves the offsets intact.
    if (pass == 1) {
      for (size_t c = 1; c < cellStart_.size(); ++c)
        cellStart_[c] += cellStart_[c - 1];
      cellItems_.resize(cellStart_.back());
      next.assign(cellStart_.begin(), cellStart_.end() - 1);
    }
    for (size_t i = 0; i < rects.size(); ++i) {
      const DVRect& r = rects[i];
      if (isEmpty(r))
        continue;
      const int32_t c0 = cellOf(r.left, bounds_.left, bounds_.right, columns_);
      const int32_t c1 = cellOf(r.right, bounds_.left, bounds_.right, columns_);
      const int32_t r0 = cellOf(r.top, bounds_.top, bounds_.bottom, rows_);
      const int32_t r1 = cellOf(r.bottom, bounds_.top, bounds_.bottom, rows_);
      for (int32_t row = r0; row <= r1; ++row)
        for (int32_t col = c0; col <= c1; ++col) {
          const size_t cell = size_t(row) * size_t(columns_) + size_t(col);
          if (pass == 0)
            ++cellStart_[cell + 1];
          else
            cellItems_[next[cell]++] = uint32_t(i);
        }
    }
  }
}

std::span<const uint32_t> DVCachedPage::candidatesAt(int32_t x, int32_t y) const
{
  // Points outside the bounds must stop here, as cellOf would give a cell outside the grid.
  if (columns_ == 0 || x < bounds_.left || x > bounds_.right || y < bounds_.top ||
      y > bounds_.bottom)
    return {};
  const size_t cell = size_t(cellOf(y, bounds_.top, bounds_.bottom, rows_)) * size_t(columns_) +
                      size_t(cellOf(x, bounds_.left, bounds_.right, columns_));
  // Candidates merely share the cell, so the caller still tests each rectangle. The span is
  // invalid after the next setRects.
  return {cellItems_.data() + cellStart_[cell], cellItems_.data() + cellStart_[cell + 1]};
}

std::shared_ptr<DVCachedPage> DVPageAnnotCache::find(int32_t page, uint64_t edits,
                                                     uint64_t handlers) const
{
  // A page is kept at most once, so a stale match ends the search.
  for (const auto& kept : pages_)
    if (kept->page == page)
      return kept->edits == edits && kept->handlers == handlers ? kept : nullptr;
  return nullptr;
}

void DVPageAnnotCache::keep(std::shared_ptr<DVCachedPage> page)
{
  if (!page)
    return;
  // Replacing a page moves it to the back, making it the newest; find does not change the order.
  std::erase_if(pages_, [&](const auto& kept) { return kept->page == page->page; });
  if (pages_.size() >= kKeptPages)
    pages_.erase(pages_.begin());
  pages_.push_back(std::move(page));
}

void DVPageAnnotCache::clear()
{
  pages_.clear();
}
