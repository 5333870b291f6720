/*
 * Paints the print preview: the current sheet with its pages, measurements and captions, in view
 * units with y up. OnPaint serves two passes that share their geometry: the cached one fills
 * backgrounds and renders pages, the other draws outlines, numbers and text. SetPageNo and the
 * buttons choose sheetIndex and pageNo; zoomType then picks the drawing routine, which places
 * pages through placePage and DrawPage down to the engine call in _DrawPage. Painting also leaves
 * the state OnMouseDown needs to find a poster tile. painter_ is set just while OnPaint runs, so
 * the drawing helpers cannot be called outside it.
 */
#include "Print/CYPreviewWnd.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/PageImage.h"
#include "DVAPI/DVApp.h"
#include "Print/PaperLayout.h"
#include "Print/PreviewHost.h"
#include "Print/PrintDataUtil.h"
#include "Print/PrintInfo.h"
#include "Print/PrintPageBox.h"
#include "Print/PrintUnits.h"
#include "Print/SheetLayout.h"
#include "Print/SheetPagesData.h"
#include "Print/TileLayout.h"
#include "Print/TilePageViewController.h"

#include <folvane/dd.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTitleBand = 20, kBottomBand = 15;
constexpr double kFontSize = 11;
// Pages are rendered up to this many cells, drawn as placeholders up to the
// next, as blocks above it.
constexpr int32_t kRenderedCells = 50, kPlaceholderCells = 400;
const QColor kDarkGrey(85, 85, 85);
const QVector<qreal> kDashes = {6, 4, 3, 4, 3, 4};
constexpr qreal kDashPhase = 2;

float width(const tagRECT& r)
{
  return r.right - r.left;
}
float height(const tagRECT& r)
{
  return r.top - r.bottom;
}
tagRECT inset(const tagRECT& r, float dx, float dy)
{
  return {r.left + dx, r.top - dy, r.right - dx, r.bottom + dy};
}
// Sizes are in view units, as the drawing's other lengths.
QFont fontOfSize(double size)
{
  QFont font = QApplication::font();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  return font;
}

float fixedToFloat(DUFixed f)
{
  // Engine numbers are 16.16 fixed point: 65536 is 1.0 and 98304 is 1.5.
  return static_cast<float>(f) / 65536.0f;
}
bool landscape(float w, float h)
{
  return w > h;
}

} // namespace

CYPreviewWnd::CYPreviewWnd() = default;
CYPreviewWnd::~CYPreviewWnd() = default;

// data and h are borrowed: this class neither copies nor deletes them, so they must outlive its
// painting. The first sheet is chosen from data's curPage only when both doc and data are given.
void CYPreviewWnd::Set(DDDoc doc, PrintInfo* data, PreviewHost* h)
{
  m_pdDoc = doc;
  m_pPrintData = data;
  host = h;
  if (doc && data)
    Init();
}

void CYPreviewWnd::Init()
{
  if (!m_pPrintData)
    return;
  SetStartPage();
  const auto text = [](const char* key) { return LocalizedString::Lookup(QLatin1String(key)); };
  unitLabel = text("IDS_PRINT_UINT");
  unitName = text(PrintUnits::Current().previewKey);
  pageLabel = text("IDS_PRINT_PAGE");
  zoomLabel = text("IDS_PRINT_ZOOM");
  pageTitle = text("IDS_PRINT_PAGE_TITLE");
}

int32_t CYPreviewWnd::sheetCount() const
{
  return m_pPrintData ? m_pPrintData->paperLayout.PaperCount() : 0;
}

bool CYPreviewWnd::sheetHolds(int32_t sheet, int32_t page) const
{
  const auto pages = m_pPrintData->paperLayout.Paper(sheet).pages;
  return std::find(pages.begin(), pages.end(), page) != pages.end();
}

int32_t CYPreviewWnd::pageInCell(int32_t sheet, int32_t cell) const
{
  // The followed cell's page, else the sheet's first page.
  const auto pages = m_pPrintData->paperLayout.Paper(sheet).pages;
  // A negative page marks a blank cell: for pages {-1, 4} both cell 0 and cell 1 lead to 4, and a
  // cell of -1 asks for the first page outright. A sheet of blanks gives 0.
  if (cell >= 0 && size_t(cell) < pages.size() && pages[size_t(cell)] >= 0)
    return pages[size_t(cell)];
  for (int32_t p : pages)
    if (p >= 0)
      return p;
  return 0;
}

void CYPreviewWnd::SetStartPage()
{
  // The dialog may lay out its ranges before the preview has its record.
  if (!m_pPrintData)
    return;
  SetPageNo(m_pPrintData->curPage);
  startPage = pageNo;
  startSheet = sheetIndex;
  // The cell is remembered so that paging follows one place on the sheet, see OnButtonClick.
  startCell = 0;
  if (sheetIndex < sheetCount()) {
    const auto pages = m_pPrintData->paperLayout.Paper(sheetIndex).pages;
    const auto at = std::find(pages.begin(), pages.end(), pageNo);
    if (at != pages.end())
      startCell = static_cast<int32_t>(at - pages.begin());
  }
}

// Searches from the last sheet back, so a page placed on several sheets shows on the last of them.
// A page on no sheet falls back to the first sheet's first page, and an empty layout leaves both
// members at 0.
void CYPreviewWnd::SetPageNo(int32_t page)
{
  const int32_t n = sheetCount();
  sheetIndex = 0;
  pageNo = 0;
  if (n == 0)
    return;
  for (int32_t s = n - 1; s >= 0; --s)
    if (sheetHolds(s, page)) {
      sheetIndex = s;
      pageNo = page;
      return;
    }
  pageNo = pageInCell(0, -1);
}

void CYPreviewWnd::UpdatePrintInfo(const PrintDCInfo_s* info)
{
  if (info)
    dcInfo = *info;
}

void CYPreviewWnd::OnButtonClick(int32_t button)
{
  const int32_t n = sheetCount();
  if (!m_pPrintData || n == 0)
    return;
  switch (button) {
  case 0:
    sheetIndex = 0;
    break;
  case 1:
    sheetIndex = std::max(sheetIndex - 1, 0);
    break;
  case 2:
    sheetIndex = std::min(sheetIndex + 1, n - 1);
    break;
  case 3:
    sheetIndex = n - 1;
    break;
  default:
    return;
  }
  // With four pages per sheet and startCell 2, each step shows the third page of the new sheet or,
  // where that cell is blank, the sheet's first page.
  pageNo = pageInCell(sheetIndex, startCell);
  if (host)
    host->InvalidatePreviewWnd();
}

// Turns a click on the poster into a tile and opens its drawing. It relies on the last OnPaint:
// sheetRect, tileCols, tileRows and tileTurned come from DrawTile, and OnPaint empties sheetRect
// first, so a click hits nothing until a poster has been drawn.
void CYPreviewWnd::OnMouseDown(const tagPOINT& pt)
{
  if (!m_pPrintData || m_pPrintData->zoomType != 4 || tileCols < 1 || tileRows < 1)
    return;
  const tagRECT& s = sheetRect;
  if (!(pt.x >= s.left && pt.x < s.right && pt.y >= s.bottom && pt.y < s.top))
    return;
  const float tw = width(s) / float(tileCols), th = height(s) / float(tileRows);
  // Columns count from the left, rows from the top. On a sheet 200 wide with two columns, a click
  // 150 from the left edge gives 150 / 100, column 1; the clamp catches a division that rounds up
  // to the count.
  const int32_t col = std::clamp(static_cast<int32_t>((pt.x - s.left) / tw), 0, tileCols - 1);
  const int32_t row = std::clamp(static_cast<int32_t>((s.top - pt.y) / th), 0, tileRows - 1);
  invertRect = {s.left + float(col) * tw, s.top - float(row) * th, s.left + float(col + 1) * tw,
                s.top - float(row + 1) * th};
  if (!host)
    return;
  host->InvalidatePreviewWnd();
  tagPOINT anchor{s.right, (s.top + s.bottom) / 2};
  tagRECT tile = invertRect;
  auto* controller = TilePageViewController::Create(this, pageNo, tileCols, tileRows, col, row,
                                                    tileTurned, &dcInfo, &anchor, &tile);
  host->ShowTilePage(controller, &sheetRect);
}

// Gives the printed box's size in inches, before rotation, and the rotation of page and view
// together. Callers swap w and h themselves at 90 and 270. On a bad index or an engine error all
// three are 0, and a size of 0 means there is nothing to draw.
void CYPreviewWnd::GetPageInfo(int32_t page, int32_t& rotation, float& w, float& h) const
{
  rotation = 0;
  w = h = 0;
  if (!m_pdDoc || !m_pPrintData || page < 0)
    return;
  CallInEngineFrame([&] {
    if (page >= DDDocGetNumPages(m_pdDoc))
      return;
    PrintPageBox::ViewState view;
    CallInEngineFrame([&] { view = PrintPageBox::ViewOf(m_pdDoc); });
    DDPage p = DDDocAcquirePage(m_pdDoc, page);
    // The inner frame catches an error raised after the page is acquired, so that DDPageRelease is
    // reached.
    const bool read = CallInEngineFrame([&] {
      const _t_DUFixedRect box = PrintPageBox::PrintedBox(p, *m_pPrintData, view);
      // The remainder of a negative sum is negative in C++, hence the added turn: 0 and -90 give
      // -90, then 270.
      rotation = (((DDPageGetRotate(p) + view.rotation) % 360) + 360) % 360;
      w = std::fabs(fixedToFloat(box.right - box.left)) / 72.0f;
      h = std::fabs(fixedToFloat(box.top - box.bottom)) / 72.0f;
    });
    DDPageRelease(p);
    if (!read) {
      rotation = 0;
      w = h = 0;
    }
  });
}

// ---- drawing helpers

bool CYPreviewWnd::dark() const
{
  return dark_;
}

// The helpers take y up while QPainter counts down from the top: in a view 400 high, y = 390 is
// drawn at 10.
QPointF CYPreviewWnd::toView(float x, float y) const
{
  return {x, viewRect.top - y};
}

QRectF CYPreviewWnd::toView(const tagRECT& r) const
{
  return {r.left, viewRect.top - r.top, width(r), height(r)};
}

void CYPreviewWnd::fillRect(const tagRECT& r, const QColor& color)
{
  painter_->fillRect(toView(r), color);
}

void CYPreviewWnd::strokeRect(const tagRECT& r, const QColor& color, double w)
{
  painter_->save();
  painter_->setPen(QPen(color, w));
  painter_->setBrush(Qt::NoBrush);
  painter_->drawRect(toView(r));
  painter_->restore();
}

void CYPreviewWnd::dashedLine(float x1, float y1, float x2, float y2)
{
  QPen pen(Qt::black, 1);
  pen.setDashPattern(kDashes);
  pen.setDashOffset(kDashPhase);
  painter_->save();
  painter_->setPen(pen);
  painter_->drawLine(toView(x1, y1), toView(x2, y2));
  painter_->restore();
}

void CYPreviewWnd::drawText(const QString& text, const tagRECT& box, Qt::Alignment align,
                            double size)
{
  const QFont font = fontOfSize(size);
  painter_->save();
  painter_->setFont(font);
  painter_->setPen(dark() ? Qt::white : Qt::black);
  painter_->drawText(toView(box), int(align | Qt::AlignVCenter), text);
  painter_->restore();
}

namespace {

// The first size from start at which the text no longer fits the box when
// it fits at start; otherwise the first smaller size at which it fits one
// way.
double FontSizeThatFit(const QString& text, double w, double h, QPaintDevice* device,
                       double start = 3)
{
  const auto measure = [&](double size) {
    return QFontMetricsF(fontOfSize(size), device).size(0, text);
  };
  double size = start;
  QSizeF m = measure(size);
  if (m.width() > w && m.height() > h) {
    while (size > 0.5 && m.width() > w && m.height() > h)
      m = measure(size *= 0.8);
    return size;
  }
  while (size < 2000 && m.width() <= w && m.height() <= h)
    m = measure(size *= 1.2);
  return size;
}

} // namespace

// ---- outline and dimensions

tagRECT CYPreviewWnd::PagePos(const tagRECT& area, float mmWidth, float mmHeight) const
{
  // The wider margins on the left and above leave room for the dimension lines.
  tagRECT r = {area.left + 20, area.top - 20, area.right - 10, area.bottom + 10};
  const float W = width(r), H = height(r);
  if (mmWidth <= 0 || mmHeight <= 0 || W <= 0 || H <= 0)
    return r;
  // The paper fills the height or the width, whichever binds first, and is centred the other way.
  // In a box of 300 by 400, paper of 210 by 297 has ratio 1.414 against 1.333: w is 283, d is 17 /
  // 2 cut to 8, and the sheet ends up 284 wide because both sides move by d.
  const float ratio = mmHeight / mmWidth;
  if (ratio > H / W) {
    const auto w = float(static_cast<int32_t>(H / ratio + 0.5f));
    const auto d = float(static_cast<int32_t>((W - w) / 2));
    r.left += d;
    r.right -= d;
  } else {
    const auto h = float(static_cast<int32_t>(W * ratio + 0.5f));
    const auto d = float(static_cast<int32_t>((H - h) / 2));
    r.top -= d;
    r.bottom += d;
  }
  return r;
}

QString CYPreviewWnd::lengthText(float inches, int32_t count) const
{
  const double value = double(inches) * PrintUnits::Current().perInch;
  return count == 1 ? QString::asprintf("  %.2f  ", value)
                    : QString::asprintf("  %.2f x %d  ", value, count);
}

void CYPreviewWnd::DrawHorzLen(const tagRECT& band, float inches, int32_t count)
{
  const QString text = lengthText(inches, count);
  drawn_.horzText = text;
  if (cachedPass)
    return;
  const QFont font = fontOfSize(kFontSize);
  const float tw = float(QFontMetricsF(font, painter_->device()).horizontalAdvance(text));
  const float mid = (band.top + band.bottom) / 2, cx = (band.left + band.right) / 2;
  // The line breaks around the text: on a band from 0 to 200 with text 60 wide it stops at 70 and
  // goes on at 130. Text wider than the band leaves no horizontal part.
  const float t1 = std::max(band.left, cx - tw / 2), t2 = std::min(band.right, cx + tw / 2);
  painter_->save();
  painter_->setPen(QPen(dark() ? Qt::white : Qt::black, 1));
  painter_->drawPolyline(
      QPolygonF{toView(band.left, band.bottom), toView(band.left, mid), toView(t1, mid)});
  painter_->drawPolyline(
      QPolygonF{toView(t2, mid), toView(band.right, mid), toView(band.right, band.bottom)});
  painter_->restore();
  drawText(text, band, Qt::AlignHCenter, kFontSize);
}

void CYPreviewWnd::DrawVertLen(const tagRECT& band, float inches, int32_t count)
{
  const QString text = lengthText(inches, count);
  drawn_.vertText = text;
  if (cachedPass)
    return;
  const QFont font = fontOfSize(kFontSize);
  const float tw = float(QFontMetricsF(font, painter_->device()).horizontalAdvance(text));
  const float mid = (band.left + band.right) / 2, cy = (band.top + band.bottom) / 2;
  const float t1 = std::min(band.top, cy + tw / 2), t2 = std::max(band.bottom, cy - tw / 2);
  painter_->save();
  painter_->setPen(QPen(dark() ? Qt::white : Qt::black, 1));
  painter_->drawPolyline(
      QPolygonF{toView(band.right, band.top), toView(mid, band.top), toView(mid, t1)});
  painter_->drawPolyline(
      QPolygonF{toView(mid, t2), toView(mid, band.bottom), toView(band.right, band.bottom)});
  // A quarter turn: the text reads upwards.
  const QPointF centre = toView(mid, cy);
  painter_->translate(centre);
  painter_->rotate(-90);
  painter_->setFont(font);
  // In turned coordinates the band's height runs along the text, so width and height change places
  // around the centre.
  painter_->drawText(QRectF(-height(band) / 2, -width(band) / 2, height(band), width(band)),
                     Qt::AlignCenter, text);
  painter_->restore();
}

// Draws the paper and its measurements and returns the rectangle pages are placed in: the whole
// paper for zoom types 2, 3 and 4, the printable area for the rest. cols and rows just label the
// lengths; the caller's millimetres must already cover all tiles. The cached pass fills grey and
// then white inside it, so the unprintable margin shows as a frame.
tagRECT CYPreviewWnd::DrawOutLine(const tagRECT& area, float mmWidth, float mmHeight, float inWidth,
                                  float inHeight, int32_t cols, int32_t rows)
{
  const tagRECT paper = PagePos(area, mmWidth, mmHeight);
  drawn_.paper = paper;
  if (cachedPass && !dark())
    fillRect(paper, Qt::white);
  if (!cachedPass)
    strokeRect(inset(paper, -1, -1), Qt::black, 1);
  DrawHorzLen({paper.left, paper.top + 20, paper.right, paper.top + 5}, inWidth, cols);
  DrawVertLen({paper.left - 20, paper.top, paper.left - 5, paper.bottom}, inHeight, rows);
  const int32_t zoomType = m_pPrintData->zoomType;
  if (zoomType == 2 || zoomType == 3 || zoomType == 4)
    return paper;
  // Both passes place on the printable area, so the cheap pass lines up
  // with the cached one.
  const float s = std::max(dcInfo.ptDevWidth > 0 ? width(paper) / dcInfo.ptDevWidth : 0.0f,
                           dcInfo.ptDevHeight > 0 ? height(paper) / dcInfo.ptDevHeight : 0.0f);
  const auto mx = float(static_cast<int32_t>(s * dcInfo.ptOffX + 0.5f));
  const auto my = float(static_cast<int32_t>(s * dcInfo.ptOffY + 0.5f));
  const tagRECT printable = inset(paper, mx, my);
  if (cachedPass && !dark()) {
    fillRect(paper, QColor(192, 192, 192));
    fillRect(printable, Qt::white);
  }
  return printable;
}

// ---- pages

void CYPreviewWnd::_DrawPage(int32_t page, QPainter& context, const _t_DURealMatrix& matrix,
                             const tagRECT& clip, float viewHeight)
{
  if (page < 0 || !m_pdDoc || !m_pPrintData)
    return;
  // Only the pixels of the clip are rendered, the same ones a bitmap of
  // the whole view would hold there.
  const auto x0 = static_cast<int32_t>(std::floor(clip.left));
  const auto y0 = static_cast<int32_t>(std::floor(clip.bottom));
  const int32_t w = static_cast<int32_t>(std::ceil(clip.right)) - x0;
  const int32_t h = static_cast<int32_t>(std::ceil(clip.top)) - y0;
  if (w <= 0 || h <= 0)
    return;
  QImage bitmap(w, h, QImage::Format_RGBA8888_Premultiplied);
  if (bitmap.isNull())
    return;
  bitmap.fill(Qt::white);
  const PrintPageBox::ViewState view = [&] {
    PrintPageBox::ViewState v;
    CallInEngineFrame([&] { v = PrintPageBox::ViewOf(m_pdDoc); });
    return v;
  }();
  // Stays false for an index past the end or an engine error, and then the target is left as it
  // was rather than covered in white.
  bool drawn = false;
  CallInEngineFrame([&] {
    if (page >= DDDocGetNumPages(m_pdDoc))
      return;
    DDPage p = DDDocAcquirePage(m_pdDoc, page);
    drawn = CallInEngineFrame([&] {
      const _t_DUFixedRect box = PrintPageBox::PrintedBox(p, *m_pPrintData, view);
      // The box corner is in points and goes through the matrix. For an upright page at scale 2,
      // with a box starting at 36 and x0 = 10, h drops by 72 and then by 10.
      _t_DURealMatrix m = matrix;
      // The box moved to the origin, then the matrix, then the bitmap's
      // corner.
      m.h += -fixedToFloat(box.left) * m.a - fixedToFloat(box.bottom) * m.c - float(x0);
      m.v += -fixedToFloat(box.left) * m.b - fixedToFloat(box.bottom) * m.d - float(y0);
      const _t_RipDeviceInfo dev = YSPreviewDeviceInfo(w, h);
      DDPageDrawContentsToMemoryExV3(p, &m,
                                     PrintDataUtil::GetPrintContentType(m_pPrintData->content),
                                     &box, 1, &dev, bitmap.bits(), nullptr, nullptr);
    });
    DDPageRelease(p);
  });
  if (!drawn)
    return;
  // The bitmap is opaque: copied over, not blended.
  const QPainter::CompositionMode mode = context.compositionMode();
  context.setCompositionMode(QPainter::CompositionMode_Source);
  context.drawImage(QPointF(x0, viewHeight - float(y0 + h)), bitmap);
  context.setCompositionMode(mode);
}

// Works out the matrix from page points to view units and has the page rendered, clipped to area.
// It acts in the cached pass alone, so callers may call it in both. rotation is the full turn to
// show, which may include a quarter turn added by DrawSheet.
void CYPreviewWnd::DrawPage(const tagRECT& area, const tagRECT& target, int32_t page,
                            int32_t rotation)
{
  if (!cachedPass || page < 0)
    return;
  int32_t r = 0;
  float w = 0, h = 0;
  GetPageInfo(page, r, w, h);
  if (w <= 0 || h <= 0)
    return;
  // side is the page side that runs along the target's width. 8.5 inches across a target of 170
  // gives k = 170 / 612, about 0.278 view units per point.
  const float side = rotation == 90 || rotation == 270 ? h : w;
  const float k = width(target) / (72 * side);
  _t_DURealMatrix m;
  switch (rotation) {
  case 0:
    m = {k, 0, 0, k, target.left, target.bottom};
    break;
  case 90:
    m = {0, -k, k, 0, target.left, target.top};
    break;
  case 180:
    m = {-k, 0, 0, -k, target.right, target.top};
    break;
  default:
    m = {0, k, -k, 0, target.right, target.bottom};
    break;
  }
  tagRECT clip = target;
  if (!clip.IntersectWith(area))
    return;
  _DrawPage(page, *painter_, m, clip, viewRect.top);
  ++drawn_.pagesRendered;
  drawn_.renderedPages.push_back(page);
  drawn_.rendered.push_back(clip);
}

CYPreviewWnd::Placed CYPreviewWnd::placePage(const tagRECT& rect, int32_t page, bool autoRotate,
                                             bool fitMode, bool shrinkMode, float natural,
                                             bool customScale, bool render)
{
  Placed out;
  int32_t rotation = 0;
  float w = 0, h = 0;
  GetPageInfo(page, rotation, w, h);
  if (rotation == 90 || rotation == 270)
    std::swap(w, h);
  if (w <= 0 || h <= 0)
    return out;
  const float fit = std::min(width(rect) / w, height(rect) / h);
  out.scale = fitMode ? fit : shrinkMode ? std::min(natural, fit) : natural;
  const float dw = std::round(out.scale * w), dh = std::round(out.scale * h);
  const float left = autoRotate ? rect.left + (width(rect) - dw) / 2 : rect.left;
  const float top = autoRotate ? rect.top - (height(rect) - dh) / 2 : rect.top;
  out.place = {left, top, left + dw, top - dh};
  if (customScale) {
    // The custom scale works about the centre: at 0.5 a page 200 wide loses 50 on each side; above
    // 1 the inset is negative and the page grows. out.scale is left without it, so OnPaint reports
    // customScale itself.
    const float c = m_pPrintData->customScale;
    const float dx = (1 - c) * dw / 2, dy = (1 - c) * dh / 2;
    out.place = inset(out.place, dx, dy);
  }
  if (render)
    DrawPage(rect, out.place, page, rotation);
  return out;
}

float CYPreviewWnd::Draw1v1(const tagRECT& area, bool autoRotate, bool fit, bool shrink)
{
  int32_t rotation = 0;
  float w = 0, h = 0;
  GetPageInfo(pageNo, rotation, w, h);
  if (rotation == 90 || rotation == 270)
    std::swap(w, h);
  const PrintInfo& info = *m_pPrintData;
  if (info.sizeByPdf || info.zoomType == 3) {
    const tagRECT r = DrawOutLine(area, w * 25.4f, h * 25.4f, w, h, 1, 1);
    placePage(r, pageNo, autoRotate, fit, shrink, w > 0 ? width(r) / w : 0, false);
    return 1;
  }
  float mmW = dcInfo.mmWidth, mmH = dcInfo.mmHeight;
  const float ppi = dcInfo.pPPI > 0 ? float(dcInfo.pPPI) : 72;
  float inW = dcInfo.ptDevWidth / ppi, inH = dcInfo.ptDevHeight / ppi;
  // With autoRotate the paper is turned when page and paper lie differently and the page is not
  // square: a page of 11 by 8.5 inches on 210 by 297 mm shows paper of 297 by 210.
  const bool turned = autoRotate && landscape(w, h) != landscape(mmW, mmH) && w != h;
  if (turned) {
    std::swap(mmW, mmH);
    std::swap(inW, inH);
  }
  const tagRECT r = DrawOutLine(area, mmW, mmH, inW, inH, 1, 1);
  const float printableW = (turned ? dcInfo.ptHeight : dcInfo.ptWidth) / ppi;
  // A printable width of 8 inches drawn 200 wide gives 25 view units per inch; a page then placed
  // at 20 reports 0.8, shown as 80.00%.
  const float natural = printableW > 0 ? width(r) / printableW : 0;
  const Placed placed = placePage(r, pageNo, autoRotate, fit, shrink, natural, info.zoomType == 6);
  return natural > 0 ? placed.scale / natural : placed.scale;
}

// Shows the whole page over the complete poster grid and returns the chosen tile scale, not the
// scale of the drawing. The grid and its turn are kept for OnMouseDown, the grid also for the
// information line.
float CYPreviewWnd::DrawTile(const tagRECT& area)
{
  const PrintInfo& info = *m_pPrintData;
  int32_t rotation = 0;
  float pw = 0, ph = 0;
  GetPageInfo(pageNo, rotation, pw, ph);
  if (rotation == 90 || rotation == 270)
    std::swap(pw, ph);
  const float ppi = dcInfo.pPPI > 0 ? float(dcInfo.pPPI) : 72;
  const float s = float(info.tileScale) / 100;
  TileLayout::TileInput in;
  in.resolution = 72;
  in.paperWidth = dcInfo.ptWidth / ppi * 72;
  in.paperHeight = dcInfo.ptHeight / ppi * 72;
  in.w = pw * 72;
  in.h = ph * 72;
  TileLayout::TileCount count = TileLayout::CountTiles(in, info);
  // No paper left beside the overlap still shows one tile.
  if (count.cols < 1 || count.rows < 1)
    count = {1, 1, false, 1, 1};
  // A page that fits one sheet, less the mark margin on both sides, is not split. A tenth of an
  // inch is forgiven: 8.45 inches still take a page 8.5 wide. If it fits just the other way round,
  // the single tile is turned when upright would need more than one.
  if (info.tileOnlyLargePage) {
    const float reserve = 2 * TileLayout::MarkMargin(info);
    const float aw = dcInfo.ptWidth / ppi - reserve, ah = dcInfo.ptHeight / ppi - reserve;
    if (aw > pw - 0.1f && ah > ph - 0.1f)
      count = {1, 1, false, 1, count.turnedCount};
    else if (ah > pw - 0.1f && aw > ph - 0.1f)
      count = {1, 1, count.upright > 1, count.upright, 1};
  }
  tileCols = count.cols;
  tileRows = count.rows;
  tileTurned = count.turned;
  float mmW = std::trunc(dcInfo.mmWidth), mmH = std::trunc(dcInfo.mmHeight);
  float inW = std::trunc(dcInfo.ptWidth) / ppi, inH = std::trunc(dcInfo.ptHeight) / ppi;
  if (tileTurned) {
    std::swap(mmW, mmH);
    std::swap(inW, inH);
  }
  sheetRect =
      DrawOutLine(area, mmW * float(tileCols), mmH * float(tileRows), inW, inH, tileCols, tileRows);
  placePage(inset(sheetRect, 5, 5), pageNo, true, true, true, 0, false);
  if (!cachedPass) {
    painter_->save();
    painter_->setPen(QPen(kDarkGrey, 1));
    const float tw = width(sheetRect) / float(tileCols), th = height(sheetRect) / float(tileRows);
    for (int32_t c = 1; c < tileCols; ++c) {
      const float x = sheetRect.left + float(c) * tw;
      painter_->drawLine(toView(x, sheetRect.top), toView(x, sheetRect.bottom));
    }
    for (int32_t r = 1; r < tileRows; ++r) {
      const float y = sheetRect.top - float(r) * th;
      painter_->drawLine(toView(sheetRect.left, y), toView(sheetRect.right, y));
    }
    painter_->restore();
  }
  return s;
}

float CYPreviewWnd::DrawSheet(const tagRECT& area)
{
  const PrintInfo& info = *m_pPrintData;
  const bool landscapePaper = info.orientation == 2;
  SheetLayout::Grid grid = SheetLayout::SheetGrid(info, landscapePaper ? 2 : 1);
  float mmW = dcInfo.mmWidth, mmH = dcInfo.mmHeight;
  const float ppi = dcInfo.pPPI > 0 ? float(dcInfo.pPPI) : 72;
  float inW = dcInfo.ptDevWidth / ppi, inH = dcInfo.ptDevHeight / ppi;
  if (info.sheetStyle == 0) {
    // Two pages along the long side: the outline is turned.
    grid = landscapePaper ? SheetLayout::Grid{1, 2} : SheetLayout::Grid{2, 1};
    std::swap(mmW, mmH);
    std::swap(inW, inH);
  }
  const int32_t X = std::max(grid.cols, 1), Y = std::max(grid.rows, 1), N = X * Y;
  drawn_.cellsAcross = X;
  drawn_.cellsDown = Y;
  const tagRECT r = DrawOutLine(area, mmW, mmH, inW, inH, 1, 1);
  const float cw = width(r) / float(X), ch = height(r) / float(Y);

  // Cells without a page stay -1 and are skipped. Taking the smaller of the two counts drops pages
  // beyond the grid's cells.
  std::vector<int32_t> cells(size_t(N), -1);
  if (sheetIndex < sheetCount()) {
    const auto pages = info.paperLayout.Paper(sheetIndex).pages;
    std::copy_n(pages.begin(), std::min(pages.size(), cells.size()), cells.begin());
  }
  QImage placeholder;
  // Sized once for two digits in two fifths of a cell, so the numbers on a sheet share one size;
  // 0, as for cells of 2.5 units or less, means no numbers.
  const double numberSize =
      0.4 * cw > 1 && 0.4 * ch > 1
          ? FontSizeThatFit(QStringLiteral("99"), 0.4 * cw, 0.4 * ch, painter_->device())
          : 0;
  for (int32_t k = 0; k < N; ++k) {
    const int32_t page = cells[size_t(k)];
    if (page < 0)
      continue;
    drawn_.pages.push_back(page);
    // Row by row: with three columns, k = 4 lands in column 1 of row 1, both counted from 0.
    const float left = r.left + float(k % X) * cw, top = r.top - float(k / X) * ch;
    const tagRECT cell{left, top, left + cw, top - ch};
    if (N > kPlaceholderCells) {
      if (!cachedPass) {
        fillRect({cell.left + 1, cell.top, cell.right, cell.bottom}, Qt::black);
        ++drawn_.blocks;
      }
      continue;
    }
    tagRECT place;
    if (N <= kRenderedCells) {
      int32_t rotation = 0;
      float w = 0, h = 0;
      GetPageInfo(page, rotation, w, h);
      const bool upright = rotation == 0 || rotation == 180;
      const float pwid = upright ? w : h, phei = upright ? h : w;
      if (info.autoRotateCenter && pwid != phei && landscape(cw, ch) != landscape(pwid, phei)) {
        // A quarter turn against the cell.
        place = inset(cell, 3, 3);
        // A page of 11 by 8.5 with rotation 0 in an upright cell is drawn at 270, so its 8.5 side
        // runs across: k2 compares the width with phei and the height with pwid.
        const int32_t turned = (rotation + 270) % 360;
        const float k2 = std::min(width(place) / phei, height(place) / pwid);
        const float dw = std::round(k2 * phei), dh = std::round(k2 * pwid);
        const tagRECT target{
            place.left + (width(place) - dw) / 2, place.top - (height(place) - dh) / 2,
            place.left + (width(place) + dw) / 2, place.top - (height(place) + dh) / 2};
        DrawPage(cell, target, page, turned);
      } else {
        // The page is already drawn at its full place; the inset just sets the border stroked
        // below.
        place =
            inset(placePage(cell, page, info.autoRotateCenter, true, true, 0, false).place, 3, 3);
      }
    } else {
      place = inset(placePage(cell, page, info.autoRotateCenter, true, true, 0, false, false).place,
                    3, 3);
      if (!cachedPass && width(place) > 0 && height(place) > 0) {
        // Built once, at the size of the first such cell, and stretched to the others by
        // drawImage.
        if (placeholder.isNull()) {
          placeholder = QImage(std::max(1, int(width(place))), std::max(1, int(height(place))),
                               QImage::Format_ARGB32_Premultiplied);
          placeholder.fill(Qt::white);
          QPainter lines(&placeholder);
          lines.setPen(QPen(Qt::black, 0.5));
          for (int y = 4; y < placeholder.height() - 4; y += 4)
            lines.drawLine(QPointF(2, y), QPointF(placeholder.width() - 2, y));
        }
        painter_->drawImage(toView(place), placeholder);
        ++drawn_.placeholders;
      }
    }
    // Comes after the page, which would cover it.
    if (cachedPass && info.printBorder)
      strokeRect(place, kDarkGrey, 1);
    if (!cachedPass && numberSize > 0) {
      const tagRECT box = inset(cell, cw * 0.1f, ch * 0.1f);
      const QFont font = fontOfSize(numberSize);
      const QString text = QString::asprintf("%d", page + 1);
      QRectF bounds =
          QFontMetricsF(font, painter_->device()).boundingRect(toView(box), Qt::AlignCenter, text);
      painter_->save();
      painter_->fillRect(bounds, Qt::white);
      painter_->setFont(font);
      painter_->setPen(Qt::black);
      painter_->drawText(toView(box), Qt::AlignCenter, text);
      painter_->restore();
    }
  }
  // Drawn after the cells because page bitmaps replace what lies beneath them.
  if (cachedPass) {
    for (int32_t c = 1; c < X; ++c)
      dashedLine(r.left + float(c) * cw, r.top, r.left + float(c) * cw, r.bottom);
    for (int32_t row = 1; row < Y; ++row)
      dashedLine(r.left, r.top - float(row) * ch, r.right, r.top - float(row) * ch);
  }
  return 1;
}

// A booklet sheet is split into a left and a right half whatever the binding; bindings 2 and 3
// show the paper upright, others show it lying on its long side. GetBookletPages fills the two
// cells for sheetIndex, and a negative number leaves its half empty.
float CYPreviewWnd::DrawBooklet(const tagRECT& area)
{
  const PrintInfo& info = *m_pPrintData;
  const float longMm = std::max(dcInfo.mmWidth, dcInfo.mmHeight);
  const float shortMm = std::min(dcInfo.mmWidth, dcInfo.mmHeight);
  const float ppi = dcInfo.pPPI > 0 ? float(dcInfo.pPPI) : 72;
  const float inW = dcInfo.ptDevWidth / ppi, inH = dcInfo.ptDevHeight / ppi;
  const bool tall = info.bookletBinding == 2 || info.bookletBinding == 3;
  const tagRECT r = tall ? DrawOutLine(area, shortMm, longMm, inW, inH, 1, 1)
                         : DrawOutLine(area, longMm, shortMm, inH, inW, 1, 1);
  SheetPagesData cells(2);
  PrintDataUtil::GetBookletPages(sheetIndex, cells, info);
  const float mid = (r.left + r.right) / 2;
  const tagRECT halves[] = {{r.left, r.top, mid, r.bottom}, {mid, r.top, r.right, r.bottom}};
  for (int32_t i = 0; i < 2; ++i) {
    if (cells[i] < 0)
      continue;
    drawn_.pages.push_back(cells[i]);
    placePage(halves[i], cells[i], info.autoRotateCenter, true, false, 0, false);
  }
  if (cachedPass)
    dashedLine(mid, r.top, mid, r.bottom);
  return 1;
}

void CYPreviewWnd::DrawPreviewText(float zoom)
{
  const tagRECT band{viewRect.left + 3, viewRect.top, viewRect.right - 3,
                     viewRect.top - kTitleBand};
  QString text = unitLabel + QStringLiteral(": ") + unitName;
  const int32_t mode = m_pPrintData->zoomType;
  drawn_.zoomText.clear();
  // For a poster the zoom joins the left text; sheets and booklets show none, as their pages are
  // fitted one by one; other modes put it on the right.
  if (mode == 4) {
    text += QStringLiteral("    %1%2").arg(pageTitle).arg(tileCols * tileRows);
    text += QStringLiteral("    ") + zoomLabel + QString::asprintf("%.2f%%", double(zoom) * 100);
  } else if (mode != 5 && mode != 7) {
    drawn_.zoomText = zoomLabel + QString::asprintf(" %.2f%%", double(zoom) * 100);
  }
  drawn_.infoText = text;
  if (cachedPass)
    return;
  drawText(text, band, Qt::AlignLeft, kFontSize);
  if (!drawn_.zoomText.isEmpty())
    drawText(drawn_.zoomText, band, Qt::AlignRight, kFontSize);
}

// Paints one pass, or nothing without a document, a record and a host. drawn_ is emptied at the
// start, so it describes the latest pass alone.
void CYPreviewWnd::OnPaint(QPainter& context, const tagRECT& area, const PrintDCInfo_s* info,
                           bool cached)
{
  if (!m_pdDoc || !m_pPrintData || !host)
    return;
  painter_ = &context;
  dark_ = DVAppIsDarkMode() != 0;
  cachedPass = cached;
  // Set again by DrawTile alone, so in the other modes a click finds no tile.
  sheetRect = {};
  if (info)
    dcInfo = *info;
  viewRect = area;
  drawn_ = {};
  const PrintInfo& data = *m_pPrintData;

  const int32_t n = sheetCount();
  // The layout may have shrunk since the last paint. With no sheets the index is 0 and all four
  // buttons go off, as 0 < -1 is false.
  if (sheetIndex >= n)
    sheetIndex = std::max(n - 1, 0);
  host->OnButtonStateChange(0, sheetIndex > 0);
  host->OnButtonStateChange(1, sheetIndex > 0);
  host->OnButtonStateChange(2, sheetIndex < n - 1);
  host->OnButtonStateChange(3, sheetIndex < n - 1);

  // With a selection, order or page size of its own, the sheet number no longer tells the page, so
  // the page number is added: "Page 1 of 4 (7)" is the first sheet showing page index 6.
  const bool detailed = int32_t(data.paperLayout.pagesToPrint.size()) != data.pageCount ||
                        data.reverse || data.subset != 0 || data.rangeType != 0 ||
                        data.pageSizeType == 2 || data.pageSizeType == 3;
  if (detailed)
    drawn_.title =
        n == 0 ? QString() : QString::asprintf("Page %d of %d (%d)", sheetIndex + 1, n, pageNo + 1);
  else
    drawn_.title = QString::asprintf("Page %d of %d", sheetIndex + 1, n);
  const float cx = (area.left + area.right) / 2;
  if (!cachedPass)
    drawText(drawn_.title, {cx - 50, area.bottom + 19, cx + 50, area.bottom + 2}, Qt::AlignHCenter,
             kFontSize);

  const tagRECT drawing{area.left, area.top - kTitleBand, area.right, area.bottom + kBottomBand};
  if (cachedPass)
    fillRect(drawing, dark() ? Qt::black : Qt::white);

  float zoom = 1;
  {
    switch (data.zoomType) {
    case 0:
      zoom = Draw1v1(drawing, data.autoRotateCenter, false, false);
      break;
    case 1:
      zoom = Draw1v1(drawing, data.autoRotateCenter, true, true);
      break;
    case 2:
      zoom = Draw1v1(drawing, data.autoRotateCenter, false, true);
      break;
    case 3:
      zoom = Draw1v1(drawing, true, false, false);
      break;
    case 6:
      zoom = Draw1v1(drawing, data.autoRotateCenter, false, false);
      // Draw1v1 reports the scale before the custom factor, so its answer is replaced.
      zoom = data.customScale;
      break;
    case 4:
      zoom = DrawTile(drawing);
      break;
    case 5:
      zoom = DrawSheet(drawing);
      break;
    case 7:
      zoom = DrawBooklet(drawing);
      break;
    default:
      break;
    }
  }
  DrawPreviewText(zoom);
  if (!cachedPass && width(invertRect) > 0 && height(invertRect) > 0)
    fillRect(invertRect, QColor(0, 0, 0, int(0.15 * 255)));
  painter_ = nullptr;
}
