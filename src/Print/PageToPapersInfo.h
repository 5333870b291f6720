// Which pages land on which sheet, and in which cell.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// One sheet, or one side of a folded booklet sheet.
struct PageToPaper {
  // The running number of the sheet or side when it was made; for a booklet
  // 2n is the front and 2n + 1 the back of sheet n + 1.
  int32_t index = 0;
  // One 0-based page per cell, row-major over numRows by numCols; -1 is an
  // empty cell. Borrowed from the layout until it changes.
  std::span<const int32_t> pages;
};

// The layout of a whole job. The dialog rebuilds it on every keystroke, so
// the sheets' cells share one buffer instead of one allocation per sheet; a
// copy owns copies of them.
class PageToPapersInfo {
public:
  std::vector<int32_t> pagesToPrint;
  int32_t numRows = 0;
  int32_t numCols = 0;
  int32_t pagesPerPaper = 0;

  // Empties the page list and every sheet; the grid stays.
  void Clear();

  int32_t PaperCount() const { return static_cast<int32_t>(indexes_.size()); }
  // index must lie in 0 .. PaperCount() - 1.
  PageToPaper Paper(int32_t index) const;

  // Appends count sheets of empty cells, numbered firstIndex,
  // firstIndex + step, ..., and answers their cells, sheet after sheet,
  // valid until sheets are added again.
  std::span<int32_t> AddPapers(int32_t firstIndex, int32_t count, int32_t step = 1);

private:
  std::vector<int32_t> indexes_;
  std::vector<int32_t> cells_;
};
