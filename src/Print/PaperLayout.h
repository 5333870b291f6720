// From the settings record to sheets: one page per sheet, grids of pages and
// booklet sides.
#pragma once

#include <cstdint>
#include <vector>

struct PrintInfo;
class PageToPapersInfo;
class SheetPagesData;

namespace PrintDataUtil {

// Rebuilds info.paperLayout from the record.
void UpdatePaperLayout(PrintInfo& info);
// Rebuilds layout from scratch. Any record lays out: a grid that cannot be
// drawn gives one page per sheet, a booklet binding it does not know no
// sides.
void UpdatePageToPapersInfo(PageToPapersInfo& layout, const PrintInfo& info);
// Reverses each row of a row-major grid in place; cells must hold exactly
// rows times cols entries.
void ReverseRows(std::vector<int32_t>& cells, int32_t rows, int32_t cols);
// Copies the cells of the sheet into cells, whose size must equal the
// sheet's; answers the number of occupied cells.
int GetSheetPages(int32_t sheet, SheetPagesData& cells, const PrintInfo& info);
// Sets every cell to -1, then copies the side's cells when the side exists;
// answers the number of occupied cells copied (0 for no such side).
int GetBookletPages(int32_t side, SheetPagesData& cells, const PrintInfo& info);

} // namespace PrintDataUtil
