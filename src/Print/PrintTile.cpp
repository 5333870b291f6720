// Posters: each page enlarged across as many sheets as it needs, with
// optional cut marks and a label on every sheet.
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/TimeConv.h"
#include "Print/CYPDFPrint.h"
#include "Print/PrintContext.h"
#include "Print/TileLayout.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Converts to 16.16 fixed point, rounding to the nearest step: 1.5 becomes 98304. The product is
// formed in double so that float precision does not cut it short.
DUFixed toFixed(float f)
{
  return static_cast<DUFixed>(std::lround(static_cast<double>(f) * 65536.0));
}

} // namespace

void CYPDFPrint::PrintThreadProc_Tile(const std::vector<int64_t>& pages)
{
  if (!context_)
    return;
  const int32_t outer = GetCopys(), inner = GetCounts();
  // Progress counts pages, not the sheets a poster takes: 3 pages in 2 passes with 1 copy each
  // make 6 steps, however many tiles are printed.
  InitPrintStatus(outer * inner * static_cast<int32_t>(pages.size()));
  int32_t done = 0;
  CallInEngineFrame([&] {
    for (int32_t pass = 0; pass < outer; ++pass)
      for (int64_t page : pages)
        for (int32_t copy = 0; copy < inner; ++copy) {
          // This loop reads cancel only between posters, and the return ends all passes.
          if (IsCanceled())
            return;
          DrawTile_Page(static_cast<int32_t>(page));
          UpdatePrintStatus(++done, QString(), -1, -1);
        }
  });
}

// Gathers the paper size, resolution and page geometry that TileLayout computes with. A false
// result means the page's data could not be read, and both callers then draw nothing.
bool CYPDFPrint::tileInput(DDPage page, TileLayout::TileInput& in)
{
  in.resolution = static_cast<float>(context_->CurPrinterCapsPPI());
  in.paperWidth = context_->PageFormatGetWidth();
  in.paperHeight = context_->PageFormatGetHeight();
  return GetPageInfo(page, &in.w, &in.h, &in.pageMatrix, &in.rotation);
}

void CYPDFPrint::DrawTile_Page(int32_t pageNumber)
{
  // Declared outside the lambda so that the release below runs however the lambda ends.
  DDPage page = nullptr;
  CallInEngineFrame([&] {
    page = DDDocAcquirePage(printedDoc_, pageNumber);
    TileLayout::TileInput in;
    if (!tileInput(page, in))
      return;
    const TileLayout::TileCount count = TileLayout::CountTiles(in, settings_);
    // With this setting on, a page that fits one sheet takes the one-page placement, turned only
    // when count.upright exceeds count.turnedCount; equal counts stay upright.
    if (settings_.tileOnlyLargePage && TileLayout::FitsOneSheet(in, settings_)) {
      if (SafeStartPage(*context_)) {
        DrawPage_1v1(pageNumber, false, true, nullptr, count.upright > count.turnedCount, false);
        context_->EndPage();
      }
      return;
    }
    for (int32_t row = 0; row < count.rows; ++row)
      for (int32_t col = 0; col < count.cols; ++col) {
        // A tile whose sheet does not start is left out, and the remaining tiles are still
        // printed.
        if (!SafeStartPage(*context_))
          continue;
        if (count.turned) {
          // A turned poster puts the page's top towards the paper's left.
          context_->TurnSheetForViewers(90);
          DrawTile_PaperR(page, count.cols, count.rows, col, row, pageNumber);
        } else {
          DrawTile_Paper(page, count.cols, count.rows, col, row, pageNumber);
        }
        context_->EndPage();
      }
  });
  if (page)
    CallInEngineFrame([page] { DDPageRelease(page); });
}

void CYPDFPrint::DrawTile_Paper(DDPage page, int32_t cols, int32_t rows, int32_t col, int32_t row,
                                int32_t pageNumber)
{
  drawTile(page, {cols, rows, false}, col, row, pageNumber);
}

// Differs from DrawTile_Paper only in the turned flag given to the layout. The sheet itself must
// already be turned, as DrawTile_Page does.
void CYPDFPrint::DrawTile_PaperR(DDPage page, int32_t cols, int32_t rows, int32_t col, int32_t row,
                                 int32_t pageNumber)
{
  drawTile(page, {cols, rows, true}, col, row, pageNumber);
}

// Asks the layout for the tile's matrix and its clip on the sheet, carries that clip back into
// page space, cuts it to the page's printed area and prints only that part.
void CYPDFPrint::drawTile(DDPage page, const TileLayout::TileCount& count, int32_t col, int32_t row,
                          int32_t pageNumber)
{
  CallInEngineFrame([&] {
    TileLayout::TileInput in;
    if (!tileInput(page, in))
      return;
    const TileLayout::Tile tile = TileLayout::TileAt(in, settings_, count, col, row);
    _t_DURealMatrix inverse;
    // A matrix without an inverse cannot map the sheet back to the page, so the tile is left
    // blank.
    if (!InvertMatrix(tile.matrix, inverse))
      return;
    const _t_DURealRect onSheet{tile.clip.left, tile.clip.top, tile.clip.right, tile.clip.bottom};
    _t_DURealRect inPage{};
    DURealMatrixTransformRect(&inPage, &inverse, &onSheet);
    const _t_DUFixedRect area = printedArea(page);
    // Intersects the two rectangles in a y-up space, where top is the larger value: left and
    // bottom take the maximum, right and top the minimum. A tile spanning 100 to 400 across an
    // area of 0 to 300 keeps 100 to 300. The inner min and max put the edges in order in case the
    // inverse matrix flipped them.
    _t_DUFixedRect clip{std::max(toFixed(std::min(inPage.left, inPage.right)), area.left),
                        std::min(toFixed(std::max(inPage.top, inPage.bottom)), area.top),
                        std::min(toFixed(std::max(inPage.left, inPage.right)), area.right),
                        std::max(toFixed(std::min(inPage.top, inPage.bottom)), area.bottom)};
    // Nothing of the page lies on this tile, so it gets no cut marks or label either.
    if (clip.left >= clip.right || clip.bottom >= clip.top)
      return;
    if (TileLayout::MarkMargin(settings_) > 0)
      DrawCutMark(tile.clip, tile.inner, pageNumber, col, row);
    DoPrint(page, tile.matrix, clip);
  });
}

void CYPDFPrint::DrawCutMark(const tagRECT& outer, const tagRECT& inner, int32_t pageNumber,
                             int32_t col, int32_t row)
{
  const auto resolution = static_cast<float>(context_->CurPrinterCapsPPI());
  context_->CGContextSetLineWidth(TileLayout::CutMarkLineWidth(resolution));
  context_->CGContextSetStrokeColorWithColor(PrintColor{1, {0, 0, 0, 1}});
  context_->CGContextSetFillColorWithColor(PrintColor{1, {0, 0, 0, 1}});
  context_->CGContextBeginPath();
  // All marks are collected in one path and stroked once. Each line needs at least one point,
  // since front() on an empty vector is undefined.
  for (const std::vector<QPointF>& line :
       TileLayout::CutMarkLines(outer, inner, settings_.cutMarks, resolution)) {
    context_->CGContextMoveToPoint(line.front().x(), line.front().y());
    context_->CGContextAddLines(line.data(), line.size());
  }
  context_->CGContextStrokePath();
  if (!settings_.tileLabels)
    return;
  QString title = LocalizedString::Lookup(QStringLiteral("IDS_PRINT_TILE_TITLE"));
  // The numbers go in one by one: a translated format is no printf format.
  for (int32_t n : {pageNumber + 1, row + 1, col + 1}) {
    // Fills the leftmost placeholder each time, in the order page, row, column. A text of "%d:
    // %d-%d" for page index 2, row 0 and column 1 becomes "3: 1-2"; a text with fewer placeholders
    // ends the loop early.
    const qsizetype at = title.indexOf(QStringLiteral("%d"));
    if (at < 0)
      break;
    title.replace(at, 2, QString::number(n));
  }
  const QString text = QFileInfo(filePath_).fileName() + QLatin1Char(' ') +
                       MediumDateTimeString(QDateTime::currentDateTime(), QLocale()) +
                       QLatin1Char(' ') + title;
  QFont font = QApplication::font();
  // Scales points to the printer's resolution: 9 points at 600 per inch become 9 * 600 / 72 = 75.
  font.setPointSizeF(font.pointSizeF() * resolution / 72.0);
  const float paperW = context_->PageFormatGetWidth(), paperH = context_->PageFormatGetHeight();
  // The label uses the strip between the paper's top edge and the top of the tile's outer
  // rectangle, across the whole paper width.
  context_->CGContextDrawText(CRectToCGRect({0, paperH, paperW, outer.top}), text, font);
}
