/*
 * Draws one tile of a poster in a small view, as the printer would put it on paper. Create stores
 * the grid, the tile's place in it and the printer's measurements, and must come before OnPaint,
 * which otherwise has no parent and paints just the white sheet. OnPaint finds a scale from the
 * sheet's printable size, gets the tile's geometry from TileLayout at that scale, has the parent
 * preview render the page through it and adds the cut marks last.
 */
#include "Print/CTilePageWnd.h"

#include "Print/CYPreviewWnd.h"
#include "Print/PrintInfo.h"
#include "Print/TileLayout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void CTilePageWnd::Create(CYPreviewWnd* parent, int32_t page, int32_t cols, int32_t rows,
                          int32_t col, int32_t row, bool turned, const PrintDCInfo_s* dcInfo,
                          const tagPOINT* anchor, const tagRECT* tile)
{
  mParent = parent;
  mPrintData = parent ? parent->GetPrintData() : nullptr;
  mPageNo = page;
  mCx = std::max(cols, 1);
  mCy = std::max(rows, 1);
  mX = col;
  mY = row;
  mRotate = turned;
  if (dcInfo)
    mDCInfo = *dcInfo;
  if (tile)
    mRect = *tile;
  mWndRect = GetWndRect(mDCInfo, anchor ? *anchor : tagPOINT{});
}

// The longer side sets the scale, and sizes are whole units: paper of 210 by 297 mm gives 250 *
// 210 / 297 + 0.5 = 177.27, so 177 by 256, while 297 by 210 mm gives 250 by 183, six units being
// added to the height. Without a paper size the answer is 250 by 256.
tagRECT CTilePageWnd::GetWndRect(const PrintDCInfo_s& dcInfo, const tagPOINT&)
{
  const auto W = float(static_cast<int32_t>(dcInfo.mmWidth));
  const auto H = float(static_cast<int32_t>(dcInfo.mmHeight));
  if (W <= 0 || H <= 0)
    return {0, 256, 250, 0};
  if (H > W)
    return {0, 256, float(static_cast<int32_t>(250 * W / H + 0.5f)), 0};
  return {0, float(static_cast<int32_t>(250 * H / W + 0.5f)) + 6, 250, 0};
}

void CTilePageWnd::OnPaint(QPainter& context, const tagRECT& area)
{
  markBars_ = 0;
  const tagRECT inner{area.left + 2, area.top - 2, area.right - 2, area.bottom + 2};
  const float viewHeight = area.top;
  const auto toView = [&](const tagRECT& r) {
    return QRectF(r.left, viewHeight - r.top, r.right - r.left, r.top - r.bottom);
  };
  context.fillRect(toView(inner), Qt::white);
  if (!mParent || !mPrintData || mDCInfo.pPPI <= 0)
    return;
  const PrintInfo& info = *mPrintData;
  const float ppi = float(mDCInfo.pPPI);
  const float printW = mDCInfo.ptWidth / ppi, printH = mDCInfo.ptHeight / ppi;
  const float A = mRotate ? (printH > 0 ? (inner.top - inner.bottom) / printH : 0)
                          : (printW > 0 ? (inner.right - inner.left) / printW : 0);
  if (A <= 0)
    return;
  int32_t rotation = 0;
  float w = 0, h = 0;
  mParent->GetPageInfo(mPageNo, rotation, w, h);
  // GetPageInfo gives the size before rotation; the layout needs it as the page is seen.
  if (rotation == 90 || rotation == 270)
    std::swap(w, h);
  if (w <= 0 || h <= 0)
    return;
  // The printed tile's geometry, at A units per inch instead of the
  // printer's resolution.
  TileLayout::TileInput in;
  in.resolution = A;
  in.paperWidth = printW * A;
  in.paperHeight = printH * A;
  in.w = w * 72;
  in.h = h * 72;
  in.rotation = rotation;
  const TileLayout::TileCount count{mCx, mCy, mRotate, 0, 0};
  TileLayout::Tile tile = TileLayout::TileAt(in, info, count, mX, mY);
  // The tile's geometry starts from a corner at 0,0; matrix and rectangles are moved alike so that
  // page and marks stay together.
  tile.matrix.h += inner.left;
  tile.matrix.v += inner.bottom;
  const auto moved = [&](tagRECT r) {
    r.left += inner.left;
    r.right += inner.left;
    r.top += inner.bottom;
    r.bottom += inner.bottom;
    return r;
  };
  const tagRECT outer = moved(tile.clip), overlap = moved(tile.inner);
  tagRECT clip = outer;
  if (clip.IntersectWith(inner))
    mParent->_DrawPage(mPageNo, context, tile.matrix, clip, viewHeight);
  if (TileLayout::MarkMargin(info) > 0 && info.cutMarks > 0)
    DrawCutMark(context, outer, overlap, A, viewHeight);
}

void CTilePageWnd::DrawCutMark(QPainter& context, const tagRECT& outer, const tagRECT& inner,
                               float unitsPerInch, float viewHeight)
{
  // Each mark is a filled bar one unit thick.
  for (const std::vector<QPointF>& line :
       TileLayout::CutMarkLines(outer, inner, mPrintData->cutMarks, unitsPerInch))
    for (size_t i = 1; i < line.size(); ++i) {
      const QPointF a = line[i - 1], b = line[i];
      const double left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
      const double bottom = std::min(a.y(), b.y()), top = std::max(a.y(), b.y());
      // A straight line has no extent one way, so the minimum of 1 gives it thickness: (10,50) to
      // (30,50) becomes a bar 20 wide and 1 high.
      context.fillRect(
          QRectF(left, viewHeight - top, std::max(right - left, 1.0), std::max(top - bottom, 1.0)),
          Qt::black);
      ++markBars_;
    }
}
