#include "Print/PaperLayout.h"

#include "Print/PrintCheck.h"
#include "Print/PrintInfo.h"
#include "Print/PrintRanges.h"
#include "Print/SheetPagesData.h"

#include <algorithm>
#include <span>

namespace PrintDataUtil {

namespace {

struct Grid {
  int32_t rows;
  int32_t cols;
};

// Pages per sheet by style; a style or custom size the dialog cannot make
// (read from old preferences or set by a caller) prints one page per sheet.
Grid sheetGrid(const PrintInfo& info)
{
  static constexpr Grid kStyles[] = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 4}};
  if (info.sheetStyle >= 0 && info.sheetStyle < 5)
    return kStyles[info.sheetStyle];
  // The columns field gives the grid's rows and the rows field its columns;
  // the preview draws it the same way.
  const auto valid = [](int32_t n) { return n >= 1 && n <= PrintInfo::kMaxSheetGridSide; };
  if (info.sheetStyle == 5 && valid(info.sheetCols) && valid(info.sheetRows))
    return {info.sheetCols, info.sheetRows};
  return {1, 1};
}

void reverseRows(std::span<int32_t> cells, int32_t cols)
{
  for (auto row = cells.begin(); row != cells.end(); row += cols)
    std::reverse(row, row + cols);
}

void layOutSheets(PageToPapersInfo& layout, const PrintInfo& info)
{
  const Grid grid = sheetGrid(info);
  layout.numRows = grid.rows;
  layout.numCols = grid.cols;
  layout.pagesPerPaper = grid.rows * grid.cols;
  std::vector<int32_t>& pages = layout.pagesToPrint;
  // The sheets are reversed at the end, not the pages on them.
  if (info.reverse)
    std::reverse(pages.begin(), pages.end());
  const int32_t perSheet = layout.pagesPerPaper;
  const auto total = static_cast<int32_t>(pages.size());
  const bool down = info.pageOrder == 2 || info.pageOrder == 3;
  const bool mirrored = info.pageOrder == 1 || info.pageOrder == 3;
  const std::span<int32_t> cells = layout.AddPapers(0, (total + perSheet - 1) / perSheet);
  for (int32_t first = 0; first < total; first += perSheet) {
    const std::span<int32_t> sheet = cells.subspan(size_t(first), size_t(perSheet));
    const int32_t taken = std::min(perSheet, total - first);
    for (int32_t k = 0; k < taken; ++k) {
      const int32_t cell = down ? k / grid.rows + (k % grid.rows) * grid.cols : k;
      sheet[size_t(cell)] = pages[size_t(first + k)];
    }
    if (mirrored)
      reverseRows(sheet, grid.cols);
  }
  if (info.reverse)
    layout.ReversePapers();
}

void layOutBooklet(PageToPapersInfo& layout, const PrintInfo& info)
{
  layout.numRows = 1;
  layout.numCols = 2;
  layout.pagesPerPaper = 2;
  std::vector<int32_t>& pages = layout.pagesToPrint;
  if (info.reverse)
    std::reverse(pages.begin(), pages.end());
  const bool left = info.bookletBinding == 0 || info.bookletBinding == 2;
  const bool right = info.bookletBinding == 1 || info.bookletBinding == 3;
  const bool subsetKnown = info.bookletSubset >= 0 && info.bookletSubset <= 2;
  if ((!left && !right) || !subsetKnown)
    return;
  // The booklet's page count, blank pages added at the end.
  const int64_t n = int64_t(pages.size());
  const int64_t count = (n + 3) / 4 * 4;
  const auto pageAt = [&](int64_t position) { return position < n ? pages[size_t(position)] : -1; };
  layout.ReservePapers(int32_t(std::min<int64_t>(n, count / 2)));
  for (int64_t i = 0; i < count - 1 - i && i < n; ++i) {
    const int64_t sheet = i / 2 + 1;
    if (sheet < info.bookletSheetFrom || sheet > info.bookletSheetTo)
      continue;
    const bool front = i % 2 == 0;
    if ((info.bookletSubset == 1 && !front) || (info.bookletSubset == 2 && front))
      continue;
    // The outer position stands left on a left-bound front and a right-bound
    // back.
    const bool outerLeft = left == front;
    const int64_t outer = count - 1 - i;
    const std::span<int32_t> cells = layout.AddPaper(int32_t(i));
    cells[0] = pageAt(outerLeft ? outer : i);
    cells[1] = pageAt(outerLeft ? i : outer);
  }
  if (info.reverse)
    layout.ReversePapers();
}

int copyCells(const PageToPaper& sheet, SheetPagesData& cells, int32_t count)
{
  int occupied = 0;
  for (int32_t k = 0; k < count; ++k) {
    cells[k] = sheet.pages[size_t(k)];
    occupied += cells[k] != -1;
  }
  return occupied;
}

} // namespace

void UpdatePaperLayout(PrintInfo& info)
{
  UpdatePageToPapersInfo(info.paperLayout, info);
}

void UpdatePageToPapersInfo(PageToPapersInfo& layout, const PrintInfo& info)
{
  layout.Clear();
  UpdatePagesToPrint(layout.pagesToPrint, info);
  layout.numRows = 1;
  layout.numCols = 1;
  layout.pagesPerPaper = 1;
  switch (info.pageSizeType) {
  case PrintInfo::kSizePanel:
  case PrintInfo::kPosterPanel: {
    const std::vector<int32_t>& pages = layout.pagesToPrint;
    const std::span<int32_t> cells = layout.AddPapers(0, static_cast<int32_t>(pages.size()));
    std::copy(pages.begin(), pages.end(), cells.begin());
    break;
  }
  case PrintInfo::kSheetPanel:
    layOutSheets(layout, info);
    break;
  case PrintInfo::kBookletPanel:
    layOutBooklet(layout, info);
    break;
  default:
    break;
  }
}

void ReverseRows(std::vector<int32_t>& cells, int32_t rows, int32_t cols)
{
  PrintCheck(rows >= 0 && cols >= 0 && cells.size() == size_t(rows) * size_t(cols),
             "a grid of the wrong size");
  if (cols > 0)
    reverseRows(cells, cols);
}

int GetSheetPages(int32_t sheet, SheetPagesData& cells, const PrintInfo& info)
{
  const PageToPaper paper = info.paperLayout.Paper(sheet);
  PrintCheck(size_t(cells.size()) == paper.pages.size(), "a cell array of the wrong size");
  return copyCells(paper, cells, cells.size());
}

int GetBookletPages(int32_t side, SheetPagesData& cells, const PrintInfo& info)
{
  for (int32_t k = 0; k < cells.size(); ++k)
    cells[k] = -1;
  if (side < 0 || side >= info.paperLayout.PaperCount())
    return 0;
  const PageToPaper paper = info.paperLayout.Paper(side);
  return copyCells(paper, cells, std::min(cells.size(), int32_t(paper.pages.size())));
}

} // namespace PrintDataUtil
