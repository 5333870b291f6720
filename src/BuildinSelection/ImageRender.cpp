/*
 * Draws a page into a bitmap in memory, and a single element by first putting it on a page of its
 * own. RenderElementAlone builds that page and passes it to SavePageToBmp, which fits the crop box
 * with GetTransfMatrix and flips the result for the engine's upward rows. FitImageRenderSize
 * stands apart: SavePageToBmp applies no size limit itself, so a caller has to settle the size
 * beforehand.
 */
#include "BuildinSelection/ImageRender.h"

#include "BuildinSelection/YSElementPage.h"

#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "DVAPI/RipDeviceInfo.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kRenderMaxSide = 16384;
constexpr int64_t kRenderMaxPixels = int64_t(64) * 1024 * 1024;

// The remainder of a negative angle is negative in C++, hence the second step: -90 gives 270.
int16_t normalRotation(int32_t rotation)
{
  return static_cast<int16_t>(((rotation % 360) + 360) % 360);
}

} // namespace

void FitImageRenderSize(int64_t w, int64_t h, int32_t* outW, int32_t* outH)
{
  double scale = 1.0;
  if (w > 0 && h > 0) {
    // The strictest limit wins: 16384 x 16384 passes the side test but holds four times the
    // allowed pixels, so the scale is 0.5 and the result 8192 x 8192. Rounding down can bring a
    // very thin side to 0, which callers must treat as empty.
    scale = std::min({1.0, double(kRenderMaxSide) / double(w), double(kRenderMaxSide) / double(h),
                      std::sqrt(double(kRenderMaxPixels) / (double(w) * double(h)))});
  }
  *outW = static_cast<int32_t>(std::max<int64_t>(0, int64_t(std::floor(double(w) * scale))));
  *outH = static_cast<int32_t>(std::max<int64_t>(0, int64_t(std::floor(double(h) * scale))));
}

void GetTransfMatrix(_t_DUFixedMatrix* matrix, int32_t x, int32_t y, int32_t w, int32_t h,
                     int16_t rotation, const _t_DUFixedRect* crop)
{
  if (!matrix || !crop)
    return;
  const double left = DUFixedToFloat(std::min(crop->left, crop->right));
  const double right = DUFixedToFloat(std::max(crop->left, crop->right));
  const double bottom = DUFixedToFloat(std::min(crop->bottom, crop->top));
  const double top = DUFixedToFloat(std::max(crop->bottom, crop->top));
  const int16_t r = normalRotation(rotation);
  double cw = right - left, ch = top - bottom;
  if (r == 90 || r == 270)
    std::swap(cw, ch);
  // An empty crop box keeps the scale at 0, so nothing is divided by zero.
  double s = 0;
  if (cw > 0 && ch > 0)
    s = std::min(w / cw, h / ch);
  double a = s, b = 0, c = 0, d = -s;
  switch (r) {
  case 90:
    a = 0, b = s, c = s, d = 0;
    break;
  case 180:
    a = -s, b = 0, c = 0, d = s;
    break;
  case 270:
    a = 0, b = -s, c = -s, d = 0;
    break;
  default:
    break;
  }
  // The crop box's corners through the linear part give the shown box.
  const double xs[] = {a * left + c * bottom, a * right + c * bottom, a * left + c * top,
                       a * right + c * top};
  const double ys[] = {b * left + d * bottom, b * right + d * bottom, b * left + d * top,
                       b * right + d * top};
  const double minX = *std::min_element(std::begin(xs), std::end(xs));
  const double minY = *std::min_element(std::begin(ys), std::end(ys));
  const double shownW = cw * s, shownH = ch * s;
  matrix->a = FloatToDUFixed(a);
  matrix->b = FloatToDUFixed(b);
  matrix->c = FloatToDUFixed(c);
  matrix->d = FloatToDUFixed(d);
  // Subtracting the minimum brings the shown box to the origin, and half the spare room centres
  // it. An unturned 100 x 200 crop box at the origin, fitted into 400 x 400 at (0, 0), has scale 2
  // and a shown width of 200, so h is 100 and v is 400.
  matrix->h = FloatToDUFixed(x + (w - shownW) / 2 - minX);
  matrix->v = FloatToDUFixed(y + (h - shownH) / 2 - minY);
}

QImage SavePageToBmp(DDPage page, int32_t w, int32_t h)
{
  if (!page || w <= 0 || h <= 0)
    return {};
  QImage bitmap(w, h, QImage::Format_RGBA8888_Premultiplied);
  if (bitmap.isNull())
    return {};
  bitmap.fill(Qt::white);
  const bool drawn = CallInEngineFrame([&] {
    _t_DUFixedRect crop{};
    DDPageGetCropBox(page, &crop);
    _t_DUFixedMatrix fit{};
    GetTransfMatrix(&fit, 0, 0, w, h, DDPageGetRotate(page), &crop);
    _t_DURealMatrix real{};
    FixedMatrixToRealMatrix(&fit, &real);
    // The engine's rows run upwards from the bitmap's bottom.
    real.b = -real.b;
    real.d = -real.d;
    real.v = static_cast<float>(h) - real.v;
    _t_RipDeviceInfo device{};
    FillRipDeviceinfo(&device, w, h, static_cast<int32_t>(bitmap.bytesPerLine() / 4));
    DDPageDrawContentsToMemoryExV3(page, &real, DD_DRAW_ANNOTS, nullptr, 0, &device, bitmap.bits(),
                                   nullptr, nullptr);
  });
  return drawn ? bitmap : QImage();
}

QImage RenderElementAlone(DDEElement element, const _t_DUFixedMatrix& matrix, DUFixed width,
                          DUFixed height, int16_t rotation, int32_t w, int32_t h)
{
  const YSElementPage alone(element, matrix, width, height, rotation);
  return SavePageToBmp(alone.page(), w, h);
}
