// One page per sheet, and the placement and output of a page that every
// page-handling mode shares.
#include "Common/EngineFrame.h"
#include "Common/PageImage.h"
#include "Print/CYPDFPrint.h"
#include "Print/PrintContext.h"
#include "Print/PrintDataUtil.h"
#include "Print/PrintPageBox.h"
#include "Print/PrintStatusPanelController.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int32_t kBandBytes = 5 * 1024 * 1024;
constexpr int32_t kMinBandRows = 10;
constexpr int32_t kFirstPageFlag = 0x800;
constexpr int32_t kImageFlag = 0x4000;
constexpr int32_t kCappedImageDpi = 300;
constexpr float kBorderMargin = 10;

tagRECT wholePaper(float width, float height)
{
  return {0, height, width, 0};
}

float fixedToFloat(DUFixed f)
{
  return static_cast<float>(f) / 65536.0f;
}

// 16.16 fixed point, rounded to the nearest step: 1.5 becomes 98304.
DUFixed floatToFixed(float f)
{
  return static_cast<DUFixed>(std::lround(static_cast<double>(f) * 65536.0));
}

// m2 first, then m1.
_t_DURealMatrix concat(const _t_DURealMatrix& m1, const _t_DURealMatrix& m2)
{
  // The shift of m2 goes through m1 as well: a shift of 10 followed by a scale of 2 ends as a
  // shift of 20.
  return {m2.a * m1.a + m2.b * m1.c,        m2.a * m1.b + m2.b * m1.d,
          m2.c * m1.a + m2.d * m1.c,        m2.c * m1.b + m2.d * m1.d,
          m2.h * m1.a + m2.v * m1.c + m1.h, m2.h * m1.b + m2.v * m1.d + m1.v};
}

// The orientations differ: a quarter turn back.
void turnWhenCrossed(float& w, float& h, int32_t& r, int32_t targetW, int32_t targetH)
{
  // True when one is upright and the other is not; a square counts as not upright. A page of 612 x
  // 792 on a target of 1100 x 850 becomes 792 x 612, and rotation 0 becomes -90.
  if ((h > w) == (targetH <= targetW)) {
    r = (r - 90) % 360;
    std::swap(w, h);
  }
}

} // namespace

// Rows that fit into kBandBytes at four bytes a pixel, but at least 10 and never more than the
// height. A width of 2480 gives 5242880 / 9920 = 528 rows; a width of 200000 would give 6 and is
// raised to 10. DoPrint takes a result of 0 or less as nothing to draw.
int32_t PrintBandRows(int32_t width, int32_t height)
{
  if (width <= 0)
    return 0;
  return std::min(std::max(kBandBytes / (4 * width), kMinBandRows), height);
}

// Works in three steps: choose a scale, lay the page's rectangle on the target, then derive the
// matrix from that rectangle. The later steps read the rectangle, so a change to it must come
// before k is computed.
PagePlacement PlacePage_1v1(const PagePlacementInput& in, const PrintInfo& settings)
{
  float w = in.w, h = in.h;
  int32_t r = in.rotation;
  if (in.quarterTurn)
    std::swap(w, h);
  tagRECT t = in.target;
  // A target without width or height stands for the whole paper.
  if (t.left == t.right || t.top == t.bottom)
    t = wholePaper(in.paperWidth, in.paperHeight);
  const float tw = t.right - t.left, th = t.top - t.bottom;
  const auto twi = static_cast<int32_t>(tw), thi = static_cast<int32_t>(th);

  if (settings.autoRotateCenter && settings.zoomType != 7)
    turnWhenCrossed(w, h, r, twi, thi);
  if (settings.sizeByPdf && settings.zoomType == 0)
    turnWhenCrossed(w, h, r, twi, thi);

  PagePlacement out;
  // Keeps the divisions below from meeting a zero size.
  if (w <= 0 || h <= 0)
    return out;
  const float fit = std::min(float(twi) / w, float(thi) / h);
  const float actual = in.resolution / 72.0f;
  // A page too large for the target shrinks only if allowed, and a smaller one grows only if
  // allowed; otherwise it keeps its actual size. For 612 x 792 points at 600 per inch, actual is
  // 8.33. On 4960 x 7016 units fit is 8.10, so with shrink the page fits, and without it the page
  // overhangs.
  const float scale = fit < actual ? (in.shrink ? fit : actual) : (in.enlarge ? fit : actual);
  const float pw = w * scale, ph = h * scale;

  tagRECT& p = out.placed;
  // This setting centres the page whatever the centre argument says. The margins turn negative for
  // an oversized page, which then overhangs equally on both sides.
  if (settings.autoRotateCenter) {
    const float mx = (float(twi) - pw) / 2, my = (float(thi) - ph) / 2;
    p = {t.left + mx, t.top - my, t.right - mx, t.bottom + my};
  } else {
    // Without centring the page sits in the top left corner of the target, or in the top right one
    // after a quarter turn.
    const float dx = in.centre ? std::trunc((tw - pw) / 2) : 0;
    const float dy = in.centre ? std::trunc((th - ph) / 2) : 0;
    p.top = t.top - dy;
    p.bottom = p.top - ph;
    if (in.quarterTurn) {
      p.right = t.right - dx;
      p.left = p.right - pw;
    } else {
      p.left = t.left + dx;
      p.right = p.left + pw;
    }
  }
  // The custom scale works about the page's centre. At 0.5 a width of 400 loses 100 on each side;
  // above 1 the margins are negative and the page grows.
  if (settings.zoomType == 6) {
    const float cw = (1 - settings.customScale) * (p.right - p.left) / 2;
    const float ch = (1 - settings.customScale) * (p.top - p.bottom) / 2;
    p = {p.left + cw, p.top - ch, p.right - cw, p.bottom + ch};
  }

  // The quarter turn enters the matrix only; the rotation handed back is r without it.
  const int32_t q = (in.quarterTurn ? r + 90 : r) % 360;
  // Taken from the final rectangle, so it already contains the custom scale.
  const float k = (p.right - p.left) / w;
  _t_DURealMatrix place;
  // The shift in each case is the corner of the placed rectangle where the lower left corner of
  // the unturned page lands: bottom left for 0, top left for 90, top right for 180.
  switch (q) {
  case 0:
    place = {k, 0, 0, k, p.left, p.bottom};
    break;
  case 90:
    place = {0, -k, k, 0, p.left, p.top};
    break;
  case 180:
    place = {-k, 0, 0, -k, p.right, p.top};
    break;
  // Takes 270 and also -90, which turnWhenCrossed makes of 0.
  default:
    place = {0, k, -k, 0, p.right, p.bottom};
    break;
  }
  out.rotation = r;
  // The page's own matrix comes first: it moves the corner of the printed area to the origin,
  // where the placing matrix expects it.
  out.matrix = concat(place, in.pageMatrix);
  return out;
}

// The crop box, limited to the current view and to the content as the
// settings ask.
_t_DUFixedRect CYPDFPrint::printedArea(DDPage page) const
{
  return PrintPageBox::PrintedBox(page, settings_, {viewRotation_, viewRect_});
}

bool CYPDFPrint::GetPageInfo(DDPage page, float* w, float* h, _t_DURealMatrix* m, int32_t* rotation)
{
  *w = *h = 0;
  // Given out only whole: an engine error leaves the size 0.
  return CallInEngineFrame([&] {
    const _t_DUFixedRect crop = printedArea(page);
    // Holds only the shift. The turn is reported separately and the size is given as seen after
    // it, so an area of 612 x 792 turned by 90 is reported as 792 x 612.
    const _t_DURealMatrix matrix{1, 0, 0, 1, -fixedToFloat(crop.left), -fixedToFloat(crop.bottom)};
    float width = std::fabs(fixedToFloat(crop.right) - fixedToFloat(crop.left));
    float height = std::fabs(fixedToFloat(crop.bottom) - fixedToFloat(crop.top));
    const int32_t turn = (DDPageGetRotate(page) + viewRotation_) % 360;
    // A negative turn (a view turned back) is as sideways as its positive one.
    if (turn == 90 || turn == 270 || turn == -90 || turn == -270)
      std::swap(width, height);
    *m = matrix;
    *rotation = turn;
    *w = width;
    *h = height;
  });
}

void CYPDFPrint::DrawPage_1v1(int32_t pageNumber, bool enlarge, bool shrink, const tagRECT* target,
                              bool quarterTurn, bool centre)
{
  if (!context_ || !printedDoc_)
    return;
  // Declared outside the engine frame so that the release at the end still knows the page when an
  // engine error cuts the drawing short.
  DDPage page = nullptr;
  CallInEngineFrame([&] {
    page = DDDocAcquirePage(printedDoc_, pageNumber);
    PagePlacementInput in;
    GetPageInfo(page, &in.w, &in.h, &in.pageMatrix, &in.rotation);
    if (target)
      in.target = *target;
    in.paperWidth = context_->PageFormatGetWidth();
    in.paperHeight = context_->PageFormatGetHeight();
    in.resolution = static_cast<float>(context_->CurPrinterCapsPPI());
    in.enlarge = enlarge;
    in.shrink = shrink;
    in.quarterTurn = quarterTurn;
    in.centre = centre;
    const PagePlacement placed = PlacePage_1v1(in, settings_);

    _t_DURealMatrix inverse;
    // Without an inverse the paper cannot be taken back into page space, and the page is not
    // drawn.
    if (!InvertMatrix(placed.matrix, inverse))
      return;
    const _t_DURealRect paper{0, in.paperHeight, in.paperWidth, 0};
    _t_DURealRect inPage{};
    DURealMatrixTransformRect(&inPage, &inverse, &paper);
    // A turned page can exchange the sides of the rectangle; min and max put them back in order
    // before it is intersected with the printed area.
    const _t_DUFixedRect paperInPage{floatToFixed(std::min(inPage.left, inPage.right)),
                                     floatToFixed(std::max(inPage.top, inPage.bottom)),
                                     floatToFixed(std::max(inPage.left, inPage.right)),
                                     floatToFixed(std::min(inPage.top, inPage.bottom))};
    const _t_DUFixedRect clip = PrintPageBox::Intersect(paperInPage, printedArea(page));
    DoPrint(page, placed.matrix, clip);

    // Borders belong to several pages per sheet only, and a negative page number gets none.
    if (settings_.zoomType == 5 && settings_.printBorder && pageNumber >= 0) {
      tagRECT cell = in.target;
      if (cell.left == cell.right || cell.top == cell.bottom)
        cell = wholePaper(in.paperWidth, in.paperHeight);
      const tagRECT& p = placed.placed;
      // Ten units outside the page on every side, kept within the cell.
      const float left = std::max(cell.left, p.left - kBorderMargin);
      const float right = std::min(cell.right, p.right + kBorderMargin);
      const float bottom = std::max(cell.bottom, p.bottom - kBorderMargin);
      const float top = std::min(cell.top, p.top + kBorderMargin);
      // The first corner is repeated at the end to close the outline.
      const QPointF points[5] = {
          {left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
      context_->CGContextSetStrokeColorWithColor(PrintColor{1, {0, 0, 0, 1}});
      context_->CGContextBeginPath();
      context_->CGContextMoveToPoint(left, top);
      context_->CGContextAddLines(points, 5);
      context_->CGContextStrokePath();
    }
  });
  // Stays null when the page could not be acquired, and then there is nothing to release.
  if (page)
    CallInEngineFrame([page] { DDPageRelease(page); });
}

// Outputs one placed page in one of two ways: through the engine's print call, or as bands of
// pixels when the settings ask for an image or the document does not grant high-quality printing.
void CYPDFPrint::DoPrint(DDPage page, const _t_DURealMatrix& m, const _t_DUFixedRect& clip)
{
  int32_t flags = PrintDataUtil::GetPrintContentType(settings_.content);
  // Set for the first page drawn, and for every page when the range type is 1 to 3. The test must
  // come before s_bPrintingStart is set below.
  if (!s_bPrintingStart || (settings_.rangeType >= 1 && settings_.rangeType <= 3))
    flags |= kFirstPageFlag;
  if (deviceNup_ && context_->CurPrinterPsLevel())
    flags |= deviceNup_;
  s_bPrintingStart = true;

  const bool highPrint = DDDocPermRequest(printedDoc_, DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT_HIGH,
                                          nullptr) == DD_PERM_REQUEST_GRANTED;
  const auto resolution = static_cast<float>(context_->CurPrinterCapsPPI());
  const float paperW = context_->PageFormatGetWidth(), paperH = context_->PageFormatGetHeight();

  if (!settings_.printAsImage && highPrint) {
    // PostScript bands are opaque across the paper: clipped to where this
    // page lands, they leave the pages beside it on the sheet as they were.
    tagRECT area = Util_MxRt(m, clip);
    // IntersectWith has zeroed the area when nothing overlaps, so it is filled again with the
    // whole paper.
    if (!area.IntersectWith(wholePaper(paperW, paperH)))
      area = wholePaper(paperW, paperH);
    context_->CGContextClipToRect(CRectToCGRect(area));
    _t_DDPrintParams p{};
    p.size = sizeof p;
    // Copies six numbers in a row beginning at a, and so depends on the order of the matrix's
    // fields.
    std::copy_n(&m.a, 6, p.matrix);
    p.flags = flags;
    p.clip = clip;
    p.psLevel = context_->CurPrinterPsLevel();
    p.cancelProc = &CYPDFPrint::PrintCancelProc;
    p.cancelProcData = this;
    p.paperWidth = static_cast<int32_t>(paperW);
    p.paperHeight = static_cast<int32_t>(paperH);
    p.xRes = p.yRes = static_cast<int32_t>(resolution);
    CallInEngineFrame([&] { context_->PrintPage(page, p); });
    // Otherwise the next page on the same sheet would be confined to this page's area.
    context_->CGContextResetClip();
    return;
  }

  // Never finer than the printer itself, and at most 300 without the high-quality permission. With
  // 600 chosen on a printer of 1200, such a document is drawn at 300, which makes s 0.25.
  float dpi = std::min(static_cast<float>(settings_.imageDpi), resolution);
  if (!highPrint && dpi >= kCappedImageDpi)
    dpi = kCappedImageDpi;
  const float s = dpi / resolution;
  // The page is placed in printer units first and then scaled down to image pixels.
  const _t_DURealMatrix image = concat(_t_DURealMatrix{s, 0, 0, s, 0, 0}, m);
  tagRECT area = Util_MxRt(image, clip);
  // Nothing of the page falls on the paper.
  if (!area.IntersectWith(wholePaper(paperW * s, paperH * s)))
    return;
  const auto width = static_cast<int32_t>(area.right - area.left);
  const int32_t bandRows = PrintBandRows(width, static_cast<int32_t>(area.top - area.bottom));
  if (bandRows <= 0)
    return;
  // One band, reused from the top of the area down.
  QImage band(width, bandRows, QImage::Format_RGBA8888_Premultiplied);
  if (band.isNull())
    return;
  // Band rows are whole pixels of four bytes, as the device record says.
  const _t_RipDeviceInfo dev = YSPreviewDeviceInfo(width, bandRows);
  // A cancel stops the page between bands as the engine's cancel
  // procedure stops it within one.
  for (float top = area.top; top > area.bottom && !cancel_;) {
    // The last band may reach below the area; it is still drawn at full height.
    const float bottom = top - static_cast<float>(bandRows);
    // The band is reused, so the pixels of the previous one have to go.
    band.fill(Qt::white);
    _t_DURealMatrix bm = image;
    // Moves the area's left edge and the band's lower edge to the origin. With a top of 3300 and
    // 528 rows the first band covers 2772 to 3300, so v drops by 2772.
    bm.h -= area.left;
    bm.v -= bottom;
    const bool drawn = CallInEngineFrame([&] {
      DDPageDrawContentsToMemoryExV3(page, &bm, flags | kImageFlag, &clip, 1, &dev, band.bits(),
                                     &CYPDFPrint::PrintCancelProc, this);
    });
    // An engine error ends the page: what was drawn of it stays.
    if (!drawn)
      break;
    // Dividing by s leads back to printer units: at s = 0.25 the edge at 2772 lies at 11088.
    context_->CGContextDrawImageInRect(
        CRectToCGRect({area.left / s, top / s, (area.left + float(width)) / s, bottom / s}), band);
    top = bottom;
  }
}

void CYPDFPrint::PrintThreadProc_1v1(const std::vector<int64_t>& pages)
{
  if (!context_)
    return;
  // The outer count repeats the whole list, the inner one each page. For pages A and B, outer 2
  // with inner 1 gives A B A B, and outer 1 with inner 2 gives A A B B. The product with the
  // number of pages is the total for the progress display.
  const int32_t outer = GetCopys(), inner = GetCounts();
  InitPrintStatus(outer * inner * static_cast<int32_t>(pages.size()));
  int32_t done = 0;
  CallInEngineFrame([&] {
    for (int32_t pass = 0; pass < outer; ++pass)
      for (int64_t page : pages)
        for (int32_t copy = 0; copy < inner; ++copy) {
          // Returns from the lambda and thereby leaves all three loops at once.
          if (IsCanceled())
            return;
          // A page that cannot be started is skipped, without an EndPage and without counting as
          // progress.
          if (!SafeStartPage(*context_))
            continue;
          // The flags passed are enlarge and shrink. Actual size and custom scale use neither, as
          // PlacePage_1v1 applies the custom scale itself; type 1 uses both, type 2 shrinks only,
          // and type 3 uses both and centres the page.
          switch (settings_.zoomType) {
          case 0:
          case 6:
            DrawPage_1v1(static_cast<int32_t>(page), false, false, nullptr, false, false);
            break;
          case 1:
            DrawPage_1v1(static_cast<int32_t>(page), true, true, nullptr, false, false);
            break;
          case 2:
            DrawPage_1v1(static_cast<int32_t>(page), false, true, nullptr, false, false);
            break;
          case 3:
            DrawPage_1v1(static_cast<int32_t>(page), true, true, nullptr, false, true);
            break;
          default:
            break;
          }
          context_->EndPage();
          UpdatePrintStatus(++done, QString(), -1, -1);
        }
  });
}
