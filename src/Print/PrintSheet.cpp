// Several pages per sheet and booklets: every page placed in its cell with
// the one-page placement.
#include "Common/EngineFrame.h"
#include "Print/CYPDFPrint.h"
#include "Print/PrintContext.h"
#include "Print/SheetLayout.h"

#include <algorithm>

// Takes the cell grid and the page order from SheetLayout, then draws the order in slices of
// perSheet() entries, one slice per sheet. The outer loop repeats the whole job; the inner one
// repeats each sheet before the next begins.
void CYPDFPrint::PrintThreadProc_Sheet(const std::vector<int64_t>& list)
{
  if (!context_)
    return;
  const auto w = static_cast<int32_t>(context_->PageFormatGetWidth());
  const auto h = static_cast<int32_t>(context_->PageFormatGetHeight());
  const int32_t orientation = dialogContext_ ? dialogContext_->GetDMOrientation() : 1;
  const SheetLayout::Grid grid = SheetLayout::SheetGrid(settings_, orientation);
  const auto n = static_cast<size_t>(grid.perSheet());
  const int32_t outer = GetCopys(), inner = GetCounts();
  // Rounds up so that a part-filled last sheet counts: 10 pages at 4 per sheet give (10 + 3) / 4 =
  // 3.
  const auto sheets = static_cast<int32_t>((list.size() + n - 1) / n);
  InitPrintStatus(outer * inner * sheets);
  const std::vector<int64_t> order = SheetLayout::SheetOrder(list, settings_, grid);
  int32_t done = 0;
  CallInEngineFrame([&] {
    for (int32_t pass = 0; pass < outer; ++pass)
      for (size_t first = 0; first < order.size(); first += n)
        for (int32_t copy = 0; copy < inner; ++copy) {
          // A sheet that does not start is skipped without raising done, and the loop goes on with
          // the next copy.
          if (!SafeStartPage(*context_))
            continue;
          // Turned cells put each page's top towards the paper's right.
          if (grid.turned)
            context_->TurnSheetForViewers(270);
          const size_t last = std::min(order.size(), first + n);
          for (size_t k = first; k < last; ++k) {
            // Cancel is read before each cell. The started sheet is ended first; the return then
            // leaves the lambda and with it all remaining passes and copies.
            if (IsCanceled()) {
              context_->EndPage();
              return;
            }
            // A negative entry leaves its cell empty.
            if (order[k] < 0)
              continue;
            // The cell number restarts on each sheet: with 4 per sheet, k = 6 and first = 4 give
            // cell 2.
            const tagRECT cell = SheetLayout::SheetCell(int32_t(k - first), grid, w, h);
            DrawPage_1v1(static_cast<int32_t>(order[k]), true, true, &cell, grid.turned, true);
            context_->CGContextResetClip();
          }
          context_->EndPage();
          UpdatePrintStatus(++done, QString(), -1, -1);
        }
  });
}

void CYPDFPrint::PrintThreadProc_Booklet(const std::vector<int64_t>& list)
{
  if (!context_)
    return;
  const auto w = static_cast<int32_t>(context_->PageFormatGetWidth());
  const auto h = static_cast<int32_t>(context_->PageFormatGetHeight());
  const int32_t outer = GetCopys(), inner = GetCounts();
  InitPrintStatus(outer * inner * static_cast<int32_t>((list.size() + 3) / 4));
  // The sides keep their forward pairing; reverse only reorders them.
  std::vector<int64_t> pages = list;
  // Turns the copy round before BookletOrder pairs the pages; the order of the sides comes
  // separately from BookletSides.
  if (settings_.reverse)
    std::reverse(pages.begin(), pages.end());
  const std::vector<int64_t> order =
      SheetLayout::BookletOrder(std::move(pages), settings_.bookletBinding);
  const std::vector<int64_t> sides = SheetLayout::BookletSides(int64_t(order.size()), settings_);
  const bool stacked = SheetLayout::BookletStacked(w, h, settings_.bookletBinding);
  int32_t done = 0;
  CallInEngineFrame([&] {
    for (int32_t pass = 0; pass < outer; ++pass)
      for (int64_t i : sides)
        for (int32_t copy = 0; copy < inner; ++copy) {
          if (!SafeStartPage(*context_))
            continue;
          for (int32_t slot = 0; slot < 2; ++slot) {
            if (IsCanceled()) {
              context_->EndPage();
              return;
            }
            // An entry of sides is the index of that side's first slot: i = 4 reads order[4] and
            // order[5], so i + 1 must stay inside order.
            const int64_t page = order[size_t(i + slot)];
            if (page < 0)
              continue;
            const tagRECT cell = SheetLayout::BookletCell(slot, stacked, w, h);
            DrawPage_1v1(static_cast<int32_t>(page), true, true, &cell, stacked, false);
            context_->CGContextResetClip();
          }
          context_->EndPage();
          UpdatePrintStatus(++done, QString(), -1, -1);
        }
  });
}
