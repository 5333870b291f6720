/*
 * Turns a list of page numbers into print positions, for several pages per sheet and for booklets.
 * SheetGrid gives the columns and rows, SheetOrder arranges the pages to match, and SheetCell
 * gives the rectangle of a slot in that order. For booklets, BookletOrder pairs the pages,
 * BookletSides picks positions in the paired list, and BookletStacked settles the layout that
 * BookletCell uses. No state is kept between calls, so SheetOrder and SheetCell must be given the
 * same grid. An entry of -1 is an empty slot.
 */
#include "Print/SheetLayout.h"

#include "Print/PrintInfo.h"

#include <algorithm>

namespace SheetLayout {

namespace {

void padTo(std::vector<int64_t>& list, size_t multiple)
{
  if (multiple == 0)
    return;
  while (list.size() % multiple != 0)
    list.push_back(-1);
}

} // namespace

Grid SheetGrid(const PrintInfo& info, int32_t orientation)
{
  static constexpr Grid kStyles[] = {{2, 1, true}, {2, 2}, {3, 2}, {4, 2}, {4, 4}};
  // A stored custom grid of no rows or columns would divide by zero; it
  // falls back to the two-page grid.
  const auto valid = [](int32_t n) { return n >= 1 && n <= PrintInfo::kMaxSheetGridSide; };
  Grid grid;
  if (info.sheetStyle >= 0 && info.sheetStyle < 5)
    grid = kStyles[info.sheetStyle];
  else if (info.sheetStyle == 5 && valid(info.sheetRows) && valid(info.sheetCols))
    return {info.sheetRows, info.sheetCols, false};
  // The table is written for landscape; portrait paper swaps it, so style 2 becomes 2 columns by 3
  // rows. Style 0 is exempt because its pages are already turned, and a valid custom grid has
  // returned above, unswapped.
  if (info.sheetStyle != 0 && orientation == 1)
    std::swap(grid.cols, grid.rows);
  return grid;
}

bool ComparePageNo(int64_t a, int64_t b)
{
  return a != -1 && (b == -1 || a < b);
}

std::vector<int64_t> reverseAtCol(std::vector<int64_t> list, int32_t cols, int32_t rows)
{
  if (cols <= 0 || rows <= 0)
    return list;
  // The padding makes the last row complete; without it the loop would step past the end of the
  // list.
  padTo(list, size_t(cols) * size_t(rows));
  for (auto row = list.begin(); row != list.end(); row += cols)
    std::reverse(row, row + cols);
  return list;
}

// With 3 columns and 2 rows, 0 1 2 3 4 5 becomes 0 2 4 1 3 5, so reading row by row shows the
// pages running down the columns.
std::vector<int64_t> transformAtCol(std::vector<int64_t> list, int32_t cols, int32_t rows)
{
  if (cols <= 0 || rows <= 0)
    return list;
  const size_t n = size_t(cols) * size_t(rows);
  padTo(list, n);
  std::vector<int64_t> out(list.size());
  for (size_t sheet = 0; sheet < list.size(); sheet += n)
    for (int32_t j = 0; j < rows; ++j)
      for (int32_t k = 0; k < cols; ++k)
        out[sheet + size_t(j) * size_t(cols) + size_t(k)] =
            list[sheet + size_t(j) + size_t(k) * size_t(rows)];
  return out;
}

// Takes pages from both ends of the list inwards. Eight pages pair as 0 7, 1 6, 2 5, 3 4, and the
// swap on each front side gives 7 0 1 6 5 2 3 4.
std::vector<int64_t> transToBooklet(std::vector<int64_t> list)
{
  padTo(list, 4);
  const size_t count = list.size();
  std::vector<int64_t> out(count);
  for (size_t i = 0; i < count / 2; ++i) {
    out[2 * i] = list[i];
    out[2 * i + 1] = list[count - 1 - i];
  }
  for (size_t k = 0; k < count; k += 4)
    std::swap(out[k], out[k + 1]);
  return out;
}

std::vector<int64_t> SheetOrder(std::vector<int64_t> pages, const PrintInfo& info, const Grid& grid)
{
  const size_t n = size_t(grid.perSheet());
  if (info.reverse) {
    // The list came reversed: sheets last to first, each read forward, the
    // empty slots on the sheet of the last page.
    const size_t pad = (n - pages.size() % n) % n;
    // Five pages on sheets of four arrive as 4 3 2 1 0. Three empty slots go in front, and sorting
    // each sheet gives 4 -1 -1 -1, then 0 1 2 3.
    pages.insert(pages.begin(), pad, -1);
    for (auto sheet = pages.begin(); sheet != pages.end(); sheet += std::ptrdiff_t(n))
      std::sort(sheet, sheet + std::ptrdiff_t(n), ComparePageNo);
  }
  switch (info.pageOrder) {
  case 1:
    return reverseAtCol(std::move(pages), grid.cols, grid.rows);
  case 2:
    return transformAtCol(std::move(pages), grid.cols, grid.rows);
  case 3:
    // Columns first, then mirrored: on a 2 by 2 sheet 0 1 2 3 becomes 0 2 1 3 and then 2 0 3 1.
    return reverseAtCol(transformAtCol(std::move(pages), grid.cols, grid.rows), grid.cols,
                        grid.rows);
  default:
    // The list is not padded here; unless it was reversed, its last sheet may be short.
    return pages;
  }
}

tagRECT SheetCell(int32_t k, const Grid& grid, int32_t w, int32_t h)
{
  const int32_t a = grid.cols, b = grid.rows;
  const int32_t c = k % a, j = k / a;
  tagRECT r;
  if (grid.turned) {
    r.left = float((b - j - 1) * w / b);
    r.right = float((b - j) * w / b);
    r.top = float((a - c) * h / a);
    r.bottom = float((a - c - 1) * h / a);
  } else {
    // Multiplying before dividing gives neighbouring cells the same edge: a width of 1000 in 3
    // columns splits at 333 and 666, without gaps.
    r.left = float(c * w / a);
    r.right = float((c + 1) * w / a);
    r.top = float((b - j) * h / b);
    r.bottom = float((b - j - 1) * h / b);
  }
  return r;
}

std::vector<int64_t> BookletOrder(std::vector<int64_t> pages, int32_t binding)
{
  switch (binding) {
  case 0:
  case 2:
    return transToBooklet(std::move(pages));
  case 1:
  case 3:
    // Binding on the other side mirrors each pair, so 7 0 1 6 becomes 0 7 6 1.
    return reverseAtCol(transToBooklet(std::move(pages)), 2, 1);
  default:
    return {};
  }
}

bool BookletStacked(int32_t w, int32_t h, int32_t binding)
{
  // Portrait paper stacks the two pages, and bindings 2 and 3 turn that round. At 595 by 842,
  // binding 0 is stacked and binding 2 is not.
  return (w < h) != (binding == 2 || binding == 3);
}

tagRECT BookletCell(int32_t slot, bool stacked, int32_t w, int32_t h)
{
  if (stacked)
    return slot == 0 ? tagRECT{0, float(h), float(w), float(h / 2)}
                     : tagRECT{0, float(h / 2), float(w), 0};
  return slot == 0 ? tagRECT{0, float(h), float(w / 2), 0}
                   : tagRECT{float(w / 2), float(h), float(w), 0};
}

std::vector<int64_t> BookletSides(int64_t entries, const PrintInfo& info)
{
  // A range outside the booklet's sheets would read outside the list.
  const int64_t sheets = entries / 4;
  // A start beyond the end falls back to the last sheet. With 8 entries, so 2 sheets, a range of 5
  // to 5 prints sheet 2.
  const int64_t from = std::clamp<int64_t>(info.bookletSheetFrom, 1, std::max<int64_t>(sheets, 1));
  const int64_t to = std::min<int64_t>(info.bookletSheetTo, sheets);
  std::vector<int64_t> sides;
  // A sheet takes four entries, a side two. Sheet 2 covers positions 4 (front) and 6 (back);
  // subset 1 keeps the fronts, subset 2 the backs.
  for (int64_t i = 4 * (from - 1); i < 4 * to; i += 2) {
    if ((info.bookletSubset == 1 && i % 4 != 0) || (info.bookletSubset == 2 && i % 4 != 2))
      continue;
    if (entries - i < 2)
      break;
    sides.push_back(i);
  }
  // Last to first, the same sides.
  if (info.reverse)
    std::reverse(sides.begin(), sides.end());
  return sides;
}

} // namespace SheetLayout
