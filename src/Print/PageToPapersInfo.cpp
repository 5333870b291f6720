#include "Print/PageToPapersInfo.h"

#include "Print/PrintCheck.h"

#include <algorithm>
#include <numeric>

void PageToPapersInfo::Clear()
{
  pagesToPrint.clear();
  indexes_.clear();
  cells_.clear();
}

PageToPaper PageToPapersInfo::Paper(int32_t index) const
{
  PrintCheck(index >= 0 && index < PaperCount(), "sheet index outside the layout");
  const size_t cells = cells_.size() / indexes_.size();
  return {indexes_[index], std::span<const int32_t>(cells_).subspan(index * cells, cells)};
}

void PageToPapersInfo::ReservePapers(int32_t count)
{
  if (count <= 0 || pagesPerPaper <= 0)
    return;
  indexes_.reserve(indexes_.size() + count);
  cells_.reserve(cells_.size() + size_t(count) * size_t(pagesPerPaper));
}

std::span<int32_t> PageToPapersInfo::AddPaper(int32_t index)
{
  PrintCheck(pagesPerPaper > 0, "a sheet without cells");
  indexes_.push_back(index);
  const size_t first = cells_.size();
  cells_.resize(first + size_t(pagesPerPaper), -1);
  return std::span<int32_t>(cells_).subspan(first);
}

std::span<int32_t> PageToPapersInfo::AddPapers(int32_t firstIndex, int32_t count)
{
  PrintCheck(pagesPerPaper > 0 && count >= 0, "a sheet without cells");
  const size_t firstSheet = indexes_.size();
  indexes_.resize(firstSheet + size_t(count));
  std::iota(indexes_.begin() + std::ptrdiff_t(firstSheet), indexes_.end(), firstIndex);
  const size_t firstCell = cells_.size();
  cells_.resize(firstCell + size_t(count) * size_t(pagesPerPaper), -1);
  return std::span<int32_t>(cells_).subspan(firstCell);
}

void PageToPapersInfo::ReversePapers()
{
  std::reverse(indexes_.begin(), indexes_.end());
  if (indexes_.empty())
    return;
  // Reversing every cell and then each sheet's cells again puts the sheets
  // last to first with their own cells unchanged.
  const size_t cells = cells_.size() / indexes_.size();
  std::reverse(cells_.begin(), cells_.end());
  for (auto it = cells_.begin(); it != cells_.end(); it += std::ptrdiff_t(cells))
    std::reverse(it, it + std::ptrdiff_t(cells));
}
