/*
 * Puts a tile's drawing object into a Qt widget: Initialize creates it, and each paint event
 * passes it a painter and the widget's current size.
 */
#include "Print/TilePageView.h"

#include "Print/CTilePageWnd.h"

#include <QPainter>

TilePageView::TilePageView(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("tilePageView"));
}

TilePageView::~TilePageView() = default;

void TilePageView::Initialize(CYPreviewWnd* parent, int32_t page, int32_t cols, int32_t rows,
                              int32_t col, int32_t row, bool turned, const PrintDCInfo_s* dcInfo,
                              const tagPOINT* anchor, const tagRECT* tile)
{
  m_wnd = std::make_unique<CTilePageWnd>();
  m_wnd->Create(parent, page, cols, rows, col, row, turned, dcInfo, anchor, tile);
}

tagRECT TilePageView::GetWndRect(const PrintDCInfo_s& dcInfo, const tagPOINT& anchor)
{
  return CTilePageWnd::GetWndRect(dcInfo, anchor);
}

void TilePageView::paintEvent(QPaintEvent*)
{
  // A paint that arrives before Initialize has no drawing object to call.
  if (!m_wnd)
    return;
  QPainter context(this);
  // The top is the height and the bottom 0, the same upward y as in GetWndRect.
  m_wnd->OnPaint(context, {0, float(height()), float(width()), 0});
}
