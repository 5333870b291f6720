/*
 * Turns queued page numbers into bitmaps, a slice at a time. addDirtyPage only records a page;
 * startDrawThumbTimer sets the work going, and drawThumb then begins renders or advances the open
 * one through the engine. A render that ends by itself passes through finish, which closes it and
 * hands the image to the host. Cancelling closes it without calling the host and returns the
 * dropped pages instead. handle_ and ripContext_ are set and cleared together, because the engine
 * draws straight into the image's pixels.
 */
#include "BuildinPanel/Thumbnail/YSThumbnailRenderQueue.h"

#include "BuildinPanel/Thumbnail/YSAcquiredPage.h"
#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/RealMatrix.h"
#include "DVAPI/RipDeviceInfo.h"
#include "PageView/YSRenderClock.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTimer>

#include <algorithm>
#include <cmath>

bool GetThumbDrawMatrix(DDPage page, int16_t rotation, int width, int height,
                        _t_DURealMatrix* matrix)
{
  if (!matrix || !page || width <= 0 || height <= 0)
    return false;
  _t_DUFixedRect crop{};
  if (!CallInEngineFrame([&] { DDPageGetCropBox(page, &crop); }))
    return false;
  _t_DURealRect box{};
  FixedRectToRealRect(&crop, &box);
  // Brings negative angles into range as well: -90 becomes 270.
  const int16_t r = static_cast<int16_t>(((rotation % 360) + 360) % 360);
  double w = std::abs(box.right - box.left);
  double h = std::abs(box.top - box.bottom);
  // The scale needs the sides as shown: a 612 x 792 page turned by 90 is 792 wide and 612 high.
  if (r % 180 != 0)
    std::swap(w, h);
  if (!(w > 0) || !(h > 0))
    return false;
  ASRealMatrixIdentity(matrix);
  ASRealMatrixRotate(matrix, static_cast<int16_t>(360 - r));
  ASRealMatrixScale(matrix, static_cast<float>(width / w), static_cast<float>(height / h));
  _t_DURealRect shown{};
  DURealMatrixTransformRect(&shown, matrix, &box);
  // Moves the lowest corner of the turned and scaled box to the origin, where the bitmap begins.
  ASRealMatrixTranslate(matrix, -std::min(shown.left, shown.right),
                        -std::min(shown.top, shown.bottom));
  return true;
}

YSThumbnailRenderQueue::YSThumbnailRenderQueue(YSThumbnailRenderHost* host, QObject* parent)
    : QObject(parent), host_(host), clock_(YSRenderClock::system()),
      engine_(YSPageRenderEngine::engine())
{}

YSThumbnailRenderQueue::~YSThumbnailRenderQueue()
{
  endRender(DD_DRAW_STATUS_STOPPED);
}

void YSThumbnailRenderQueue::setClock(YSRenderClock* clock)
{
  clock_ = clock ? clock : YSRenderClock::system();
}

void YSThumbnailRenderQueue::setEngine(YSPageRenderEngine* engine)
{
  engine_ = engine ? engine : YSPageRenderEngine::engine();
}

void YSThumbnailRenderQueue::addDirtyPage(int32_t page)
{
  auto at = std::lower_bound(dirtyPages_.begin(), dirtyPages_.end(), page);
  if (at == dirtyPages_.end() || *at != page)
    dirtyPages_.insert(at, page);
}

bool YSThumbnailRenderQueue::timerRunning() const
{
  return drawTimer_ != nullptr;
}

void YSThumbnailRenderQueue::startDrawThumbTimer()
{
  if (dirtyPages_.empty() || drawTimer_)
    return;
  // A plain Qt timer also fires while a scroll bar or a drag is tracked.
  drawTimer_ = new QTimer(this);
  drawTimer_->setInterval(kTimerMs);
  connect(drawTimer_, &QTimer::timeout, this, &YSThumbnailRenderQueue::drawThumb);
  drawTimer_->start();
  // This first tick may empty the queue and remove the timer again, so drawTimer_ can be null on
  // return.
  drawThumb();
}

void YSThumbnailRenderQueue::killDrawThumbTimer()
{
  if (!drawTimer_)
    return;
  drawTimer_->stop();
  // drawThumb gets here from the timer's own timeout signal, so deleting the timer directly would
  // destroy the sender while it is still emitting.
  drawTimer_->deleteLater();
  drawTimer_ = nullptr;
}

void YSThumbnailRenderQueue::endRender(int16_t status)
{
  if (handle_) {
    if (_t_DDDrawError* errors = engine_->end(handle_, status))
      DUfree(errors);
  }
  handle_ = nullptr;
  // Let go only after the engine has ended the render, since until then it holds the address of
  // these pixels.
  ripContext_ = QImage();
}

bool YSThumbnailRenderQueue::beginRender(int32_t page)
{
  const QSize size = host_->bitmapSize(page);
  if (size.isEmpty())
    return false;
  QImage bitmap(size, QImage::Format_RGBA8888_Premultiplied);
  if (bitmap.isNull())
    return false;
  bitmap.fill(Qt::white);
  _t_RipDeviceInfo device{};
  FillRipDeviceinfo(&device, bitmap.width(), bitmap.height(),
                    static_cast<int32_t>(bitmap.bytesPerLine() / 4));
  // Small images read best smoothed, whatever the display preferences say.
  device.antialiasText = 1;
  device.antialiasGraphics = 1;
  device.antialiasImages = 1;
  device.greekText = 0;
  device.smoothThinLines = 1;
  void* handle = nullptr;
  CallInEngineFrame([&] {
    YSAcquiredPage held(host_->renderDoc(), page);
    _t_DURealMatrix matrix{};
    // When the matrix cannot be made, handle stays null and the page counts as not started.
    if (GetThumbDrawMatrix(held.get(), host_->renderRotation(page), bitmap.width(), bitmap.height(),
                           &matrix))
      handle = engine_->begin(held.get(), &matrix, DD_DRAW_ANNOTS, nullptr, false, &device,
                              bitmap.bits());
  });
  if (!handle)
    return false;
  handle_ = handle;
  // Shares the pixel buffer, so the address given to the engine outlives the local image.
  ripContext_ = bitmap;
  return true;
}

void YSThumbnailRenderQueue::finish(int32_t page, int16_t status)
{
  // endRender clears ripContext_; this copy keeps the pixels for the host.
  const QImage image = ripContext_;
  endRender(status);
  // Removed before the host hears of it, so a page the host queues again from rendered is not
  // ignored as a duplicate.
  dirtyPages_.erase(dirtyPages_.begin());
  host_->rendered(page, image, status != DD_DRAW_STATUS_DONE);
}

void YSThumbnailRenderQueue::drawThumb()
{
  if (dirtyPages_.empty()) {
    killDrawThumbTimer();
    return;
  }
  const double start = clock_->now();
  while (!dirtyPages_.empty()) {
    const int32_t page = dirtyPages_.front();
    if (handle_) {
      const int16_t status = engine_->interval(handle_, kSliceMs);
      if (status == DD_DRAW_STATUS_ERROR || status == DD_DRAW_STATUS_STOPPED ||
          status == DD_DRAW_STATUS_DONE)
        finish(page, status);
      // Checked only after a slice: one full 100 ms slice uses up the tick, while several pages
      // that finish quickly can share it.
      if (clock_->now() - start >= kTickBudget)
        break;
    } else if (!beginRender(page)) {
      // Without a bitmap or a render the page waits for its next exposure.
      dirtyPages_.erase(dirtyPages_.begin());
    }
  }
  if (dirtyPages_.empty())
    killDrawThumbTimer();
}

std::vector<int32_t> YSThumbnailRenderQueue::cancelDrawThumb()
{
  if (dirtyPages_.empty())
    return {};
  endRender(DD_DRAW_STATUS_STOPPED);
  std::vector<int32_t> dropped = std::move(dirtyPages_);
  dirtyPages_.clear();
  killDrawThumbTimer();
  return dropped;
}

int32_t YSThumbnailRenderQueue::dropQueued(size_t index)
{
  const int32_t page = dirtyPages_[index];
  if (index == 0)
    endRender(DD_DRAW_STATUS_STOPPED);
  // cancelDrawThumbOutOf walks from the back, so erasing here does not shift the indices it has
  // still to visit.
  dirtyPages_.erase(dirtyPages_.begin() + static_cast<std::ptrdiff_t>(index));
  return page;
}
