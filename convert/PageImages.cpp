#include "PageImages.h"

#include "ConvertImports.h"

#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFixedOne = 65536.0f;

// User space to device pixels (y up from the bottom-left corner) for the
// crop box turned by the page rotation; size receives the image's size.
_t_DURealMatrix pageMatrix(const _t_DUFixedRect& crop, int16_t rotate, float scale, int& width,
                           int& height)
{
  const float x0 = float(crop.left) / kFixedOne;
  const float x1 = float(crop.right) / kFixedOne;
  const float y0 = float(std::min(crop.top, crop.bottom)) / kFixedOne;
  const float y1 = float(std::max(crop.top, crop.bottom)) / kFixedOne;
  const int w = int(std::ceil((x1 - x0) * scale - 0.001f));
  const int h = int(std::ceil((y1 - y0) * scale - 0.001f));
  const bool turned = rotate == 90 || rotate == 270;
  width = turned ? h : w;
  height = turned ? w : h;
  switch (rotate) {
  case 90:
    return {0, -scale, scale, 0, -scale * y0, scale * x1};
  case 180:
    return {-scale, 0, 0, -scale, scale * x1, scale * y1};
  case 270:
    return {0, scale, -scale, 0, scale * y1, -scale * x0};
  default:
    return {scale, 0, 0, scale, -scale * x0, -scale * y0};
  }
}

} // namespace

QImage RenderPageImage(DDDoc doc, int32_t page, const PageImageSettings& settings)
{
  DDPage p = nullptr;
  QImage image;
  try {
    p = gConv.DDDocAcquirePage(doc, page);
    _t_DUFixedRect crop{};
    gConv.DDPageGetCropBox(p, &crop);
    const int16_t rotate = int16_t(((gConv.DDPageGetRotate(p) % 360) + 360) % 360);
    int width = 0;
    int height = 0;
    const _t_DURealMatrix m = pageMatrix(crop, rotate, float(settings.dpi) / 72.0f, width, height);
    if (width <= 0 || height <= 0) {
      gConv.DDPageRelease(p);
      return {};
    }
    // Drawn over white in the engine's packed three-byte form.
    image = QImage(width, height, QImage::Format_BGR888);
    image.fill(Qt::white);
    _t_RipDeviceInfo device{};
    device.size = sizeof device;
    device.format = DD_RIP_FORMAT_BGR;
    device.width = width;
    device.height = height;
    device.rowBytes = int32_t(image.bytesPerLine());
    device.antialiasText = 1;
    device.antialiasGraphics = 1;
    device.antialiasImages = 1;
    gConv.DDPageDrawContentsToMemoryExV3(p, &m, DD_DRAW_ANNOTS, nullptr, 0, &device, image.bits(),
                                         nullptr, nullptr);
    gConv.DDPageRelease(p);
  } catch (...) {
    if (p)
      gConv.DDPageRelease(p);
    return {};
  }
  if (settings.gray)
    return image.convertToFormat(QImage::Format_Grayscale8);
  return image.convertToFormat(QImage::Format_RGB888);
}

QString PageImagePath(const QString& target, int32_t page, int32_t pageCount)
{
  if (pageCount <= 1)
    return target;
  const QFileInfo info(target);
  const QString suffix = info.suffix();
  QString name = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('_') +
                 QString::number(page + 1);
  if (!suffix.isEmpty())
    name += QLatin1Char('.') + suffix;
  return name;
}

bool WritePageImages(DDDoc doc, const QString& target, const char* format,
                     const PageImageSettings& settings)
{
  int32_t count = 0;
  try {
    count = gConv.DDDocGetNumPages(doc);
  } catch (...) {
    return false;
  }
  const double dotsPerMeter = settings.dpi / 0.0254;
  for (int32_t page = 0; page < count; ++page) {
    QImage image = RenderPageImage(doc, page, settings);
    if (image.isNull())
      return false;
    image.setDotsPerMeterX(int(std::lround(dotsPerMeter)));
    image.setDotsPerMeterY(int(std::lround(dotsPerMeter)));
    QImageWriter writer(PageImagePath(target, page, count), format);
    if (!writer.write(image))
      return false;
  }
  return true;
}
