/*
 * Keeps the cells of all sheets in one flat buffer beside the sheets' numbers; AddPapers grows
 * both together and Paper cuts one sheet out.
 */
#include "Print/PageToPapersInfo.h"

#include "Print/PrintCheck.h"

void PageToPapersInfo::Clear()
{
  pagesToPrint.clear();
  indexes_.clear();
  cells_.clear();
}

PageToPaper PageToPapersInfo::Paper(int32_t index) const
{
  PrintCheck(index >= 0 && index < PaperCount(), "sheet index outside the layout");
  // With 3 sheets and 12 cells, each has 4 and sheet 2 starts at cell 8; pagesPerPaper must
  // therefore stay the same between additions.
  const size_t cells = cells_.size() / indexes_.size();
  return {indexes_[index], std::span<const int32_t>(cells_).subspan(index * cells, cells)};
}

std::span<int32_t> PageToPapersInfo::AddPapers(int32_t firstIndex, int32_t count, int32_t step)
{
  PrintCheck(pagesPerPaper > 0 && count >= 0, "a sheet without cells");
  indexes_.reserve(indexes_.size() + size_t(count));
  for (int32_t k = 0, index = firstIndex; k < count; ++k, index += step)
    indexes_.push_back(index);
  const size_t firstCell = cells_.size();
  cells_.resize(firstCell + size_t(count) * size_t(pagesPerPaper), -1);
  return std::span<int32_t>(cells_).subspan(firstCell);
}
