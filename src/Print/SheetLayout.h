// The sheets of several pages per sheet and of booklets: page orders and
// cells as plain functions, shared by the print job and its preview.
#pragma once

#include "Print/PrintGeometry.h"

#include <cstdint>
#include <vector>

struct PrintInfo;

namespace SheetLayout {

// A columns by rows grid; turned lays the pages a quarter turn, stacked.
struct Grid {
  int32_t cols = 2;
  int32_t rows = 1;
  bool turned = false;
  int32_t perSheet() const { return cols * rows; }
};

// The grid of a sheet style; orientation is the paper's (1 portrait).
Grid SheetGrid(const PrintInfo& info, int32_t orientation);

// Empty slots last, pages ascending.
bool ComparePageNo(int64_t a, int64_t b);
// Pads with -1 to whole sheets of cols x rows, then reverses every row.
std::vector<int64_t> reverseAtCol(std::vector<int64_t> list, int32_t cols, int32_t rows);
// Pads the same way, then makes every sheet's pages run down the columns.
std::vector<int64_t> transformAtCol(std::vector<int64_t> list, int32_t cols, int32_t rows);
// Pads with -1 to a multiple of 4 and pairs the pages so that the folded
// sheets read in order: two entries per side, front then back.
std::vector<int64_t> transToBooklet(std::vector<int64_t> list);

// The job's page list in slot order: sheet after sheet of grid.perSheet()
// entries, -1 for an empty slot.
std::vector<int64_t> SheetOrder(std::vector<int64_t> pages, const PrintInfo& info,
                                const Grid& grid);
// Slot k of a sheet of width w and height h (device units, y up).
tagRECT SheetCell(int32_t k, const Grid& grid, int32_t w, int32_t h);

// The booklet order of the binding; empty for a binding it does not know.
std::vector<int64_t> BookletOrder(std::vector<int64_t> pages, int32_t binding);
// The two pages of a side lie one above the other, turned.
bool BookletStacked(int32_t w, int32_t h, int32_t binding);
tagRECT BookletCell(int32_t slot, bool stacked, int32_t w, int32_t h);
// The list positions of the sides to print, in print order; the sheet
// range is held to the sheets the booklet has.
std::vector<int64_t> BookletSides(int64_t entries, const PrintInfo& info);

} // namespace SheetLayout
