#include "PageImages.h"

#include "ConvertImports.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>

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

namespace {

// One page written to its file; run on a worker thread (QImage and its
// writers are reentrant on distinct images).
bool writeImage(QImage image, const QString& path, const QByteArray& format, int dotsPerMeter)
{
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  QImageWriter writer(path, format);
  // TIFF is written uncompressed unless asked; LZW is lossless and every
  // TIFF reader decodes it.
  if (format == "tiff")
    writer.setCompression(1);
  return writer.write(image);
}

// Encoding costs several times the drawing, so a few pages are encoded at
// once while the engine, on this thread only, draws the next.
int encodersInFlight()
{
  return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

} // namespace

bool WritePageImages(DDDoc doc, const QString& target, const char* format,
                     const PageImageSettings& settings)
{
  int32_t count = 0;
  try {
    count = gConv.DDDocGetNumPages(doc);
  } catch (...) {
    return false;
  }
  const int dotsPerMeter = int(std::lround(settings.dpi / 0.0254));
  const QByteArray formatName(format);
  const size_t limit = size_t(encodersInFlight());
  // Written on a worker where a thread can be had, else when waited for.
  std::deque<std::future<bool>> pending;
  bool ok = true;
  // Waits for the oldest page still being written.
  const auto finishOldest = [&pending, &ok] {
    ok = pending.front().get() && ok;
    pending.pop_front();
  };
  for (int32_t page = 0; page < count && ok; ++page) {
    QImage image = RenderPageImage(doc, page, settings);
    if (image.isNull()) {
      ok = false;
      break;
    }
    if (pending.size() >= limit)
      finishOldest();
    pending.push_back(std::async(std::launch::async | std::launch::deferred, writeImage,
                                 std::move(image), PageImagePath(target, page, count), formatName,
                                 dotsPerMeter));
  }
  while (!pending.empty())
    finishOldest();
  return ok;
}
