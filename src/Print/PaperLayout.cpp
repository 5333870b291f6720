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

// With reverse set the sheets come last to first, each keeping the running
// number it was made with; the pages on a sheet stay in order.
void layOutSheets(PageToPapersInfo& layout, const PrintInfo& info)
{
  const Grid grid = sheetGrid(info);
  layout.numRows = grid.rows;
  layout.numCols = grid.cols;
  layout.pagesPerPaper = grid.rows * grid.cols;
  std::vector<int32_t>& pages = layout.pagesToPrint;
  if (info.reverse)
    std::reverse(pages.begin(), pages.end());
  const int32_t perSheet = layout.pagesPerPaper;
  const auto total = static_cast<int32_t>(pages.size());
  const int32_t count = (total + perSheet - 1) / perSheet;
  const std::span<int32_t> cells =
      info.reverse ? layout.AddPapers(count - 1, count, -1) : layout.AddPapers(0, count);
  // The cell of the k-th page of a sheet: down the columns instead of across
  // the rows for orders 2 and 3; rows read from right to left for 1 and 3.
  const bool down = info.pageOrder == 2 || info.pageOrder == 3;
  const bool mirrored = info.pageOrder == 1 || info.pageOrder == 3;
  std::vector<int32_t> cellOf(static_cast<size_t>(perSheet));
  for (int32_t k = 0; k < perSheet; ++k) {
    const int32_t row = down ? k % grid.rows : k / grid.cols;
    const int32_t col = down ? k / grid.rows : k % grid.cols;
    cellOf[size_t(k)] = row * grid.cols + (mirrored ? grid.cols - 1 - col : col);
  }
  for (int32_t s = 0; s < count; ++s) {
    const int32_t slot = info.reverse ? count - 1 - s : s;
    int32_t* const sheet = cells.data() + size_t(slot) * size_t(perSheet);
    const int32_t* const page = pages.data() + size_t(s) * size_t(perSheet);
    const int32_t taken = std::min(perSheet, total - s * perSheet);
    for (int32_t k = 0; k < taken; ++k)
      sheet[cellOf[size_t(k)]] = page[k];
  }
}

// Side i of the booklet is the front (i even) or back of sheet i / 2 + 1 and
// pairs list position i with the outer position count - 1 - i, count being
// the page count rounded up to a multiple of 4. The chosen sheets and sides
// form one run of i with a step of 1 or 2, so they are made in one go.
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
  if ((!left && !right) || info.bookletSubset < 0 || info.bookletSubset > 2)
    return;
  const int64_t n = int64_t(pages.size());
  const int64_t count = (n + 3) / 4 * 4;
  // Sides while i < count - 1 - i and i < n, on the chosen sheets.
  int64_t first = std::max<int64_t>(0, 2 * (int64_t(info.bookletSheetFrom) - 1));
  const int64_t last = std::min({n - 1, count / 2 - 1, 2 * int64_t(info.bookletSheetTo) - 1});
  int64_t step = 1;
  if (info.bookletSubset != 0) {
    // Fronts are the even sides, backs the odd ones.
    step = 2;
    if (first % 2 != (info.bookletSubset == 1 ? 0 : 1))
      ++first;
  }
  if (first > last)
    return;
  const auto sides = int32_t((last - first) / step + 1);
  const std::span<int32_t> cells =
      info.reverse ? layout.AddPapers(int32_t(first + (sides - 1) * step), sides, -int32_t(step))
                   : layout.AddPapers(int32_t(first), sides, int32_t(step));
  const auto pageAt = [&](int64_t position) { return position < n ? pages[size_t(position)] : -1; };
  for (int32_t k = 0; k < sides; ++k) {
    const int64_t i = first + k * step;
    const int64_t outer = count - 1 - i;
    // The outer page stands left on a left-bound front and a right-bound back.
    const bool outerLeft = left == (i % 2 == 0);
    const size_t cell = 2 * size_t(info.reverse ? sides - 1 - k : k);
    cells[cell] = pageAt(outerLeft ? outer : i);
    cells[cell + 1] = pageAt(outerLeft ? i : outer);
  }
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
    const std::span<int32_t> cells = layout.AddPapers(0, int32_t(pages.size()));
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
