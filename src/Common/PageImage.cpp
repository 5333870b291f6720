/*
 * Renders one page into a new bitmap through the engine. The size comes from the media box and its
 * rotation, a matrix maps the box onto the pixels, and the engine then draws straight into the
 * bitmap's memory as the device record describes it. All engine calls run inside one engine frame,
 * and the result is kept only if that frame ends without an error.
 */
#include "Common/PageImage.h"

#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/RealMatrix.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace {

constexpr int32_t kDrawFlags = 0x8000;

} // namespace

_t_RipDeviceInfo YSPreviewDeviceInfo(int32_t width, int32_t height)
{
  // Zeroed first, so fields not set below go to the engine as 0.
  _t_RipDeviceInfo device{};
  device.size = DD_RIP_DEVICE_INFO_SIZE;
  device.format = DD_RIP_FORMAT_RGBA;
  device.width = width;
  device.height = height;
  // Four bytes a pixel without padding, which matches the row length of a 32-bit QImage.
  device.rowBytes = width * 4;
  device.antialiasText = 1;
  device.antialiasGraphics = 1;
  device.antialiasImages = 1;
  device.greekText = 0;
  device.greekThreshold = 6;
  device.reserved68 = 1;
  device.hideLargeImages = 0;
  device.smoothThinLines = 1;
  device.bitsPerComponent = 8;
  device.bitsPerPixel = 32;
  return device;
}
// The engine reads this record by its layout, so a shifted field must stop the build.
static_assert(sizeof(_t_RipDeviceInfo) == 92);
static_assert(offsetof(_t_RipDeviceInfo, antialiasText) == 48);
static_assert(offsetof(_t_RipDeviceInfo, bitsPerComponent) == 80);

QImage DrawPageImage(DDDoc doc, int32_t page, int16_t viewRotate, int32_t maxWidth,
                     int32_t maxHeight)
{
  if (!doc || maxWidth < 1 || maxHeight < 1)
    return {};
  QImage image;
  const bool done = CallInEngineFrame([&] {
    // Releases the page at the end of the lambda, still inside the frame.
    const std::unique_ptr<std::remove_pointer_t<DDPage>, decltype(&DDPageRelease)> held(
        DDDocAcquirePage(doc, page), &DDPageRelease);
    _t_DUFixedRect media{};
    DDPageGetMediaBox(held.get(), &media);
    // The lower bound keeps the divisions by w and h below away from zero.
    double w = std::max(double(DUFixedToFloat(media.right - media.left)), 0.01);
    double h = std::max(double(DUFixedToFloat(media.top - media.bottom)), 0.01);
    // The remainder keeps the sign in C++, hence the second step: -90 becomes 270, and 450 becomes
    // 90.
    const int turn = ((DDPageGetRotate(held.get()) + viewRotate) % 360 + 360) % 360;
    if (turn % 180 != 0)
      std::swap(w, h);
    // The tighter side decides: a 612 x 792 box turned by 90 is 792 x 612, and in 100 x 100 it
    // becomes 100 x 77.
    const double fit = std::min(maxWidth / w, maxHeight / h);
    const int32_t pw = std::max(1, int32_t(std::floor(w * fit + 0.5)));
    const int32_t ph = std::max(1, int32_t(std::floor(h * fit + 0.5)));
    QImage bitmap(pw, ph, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull())
      return;
    bitmap.fill(Qt::white);
    _t_DURealMatrix matrix{};
    ASRealMatrixIdentity(&matrix);
    ASRealMatrixRotate(&matrix, static_cast<int16_t>((360 - turn) % 360));
    // Each axis has its own scale because pw and ph were rounded; the page then fills the bitmap
    // to its edges.
    ASRealMatrixScale(&matrix, float(pw / w), float(ph / h));
    _t_DURealRect box{};
    FixedRectToRealRect(&media, &box);
    _t_DURealRect moved{};
    DURealMatrixTransformRect(&moved, &matrix, &box);
    // Turning can move the box to negative coordinates; this shift brings its smaller corner to
    // the origin.
    ASRealMatrixTranslate(&matrix, -std::min(moved.left, moved.right),
                          -std::min(moved.bottom, moved.top));
    _t_RipDeviceInfo device = YSPreviewDeviceInfo(pw, ph);
    DDPageDrawContentsToMemoryExV3(held.get(), &matrix, kDrawFlags, &media, 1, &device,
                                   bitmap.bits(), nullptr, nullptr);
    // Set last, so a failed allocation or an unfinished drawing leaves the image null.
    image = std::move(bitmap);
  });
  return done ? image : QImage();
}
