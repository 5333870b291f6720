// The incremental renderer: the queue of pages to render, the draw timer,
// and one time-boxed step of the engine's interval renderer per tick. Page
// bitmaps up to 8,388,608 pixels; larger pages in tiles, or as one reduced
// image during a smooth operation. Complete sharp images go to the shared
// page-image cache.
#include "PageView/YSPageView.h"

#include "Common/StartupTrace.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocPrint.h"
#include "DVAPI/IdleProc.h"
#include "DVAPI/RipDeviceInfo.h"
#include "Document/YSPageSource.h"
#include "Document/YSPageViewDoc.h"
#include "PDF/NoThrow.h"
#include "PageView/YSPageBitmapPool.h"
#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageRenderer.h"
#include "PageView/YSRenderClock.h"
#include "PageView/YSRipDevice.h"

#include <folvane/dd.h>
#include <folvane/drawerrors.h>
#include <folvane/errors.h>

#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int64_t kMaxPagePixels = 8388608;
constexpr double kBlurrySide = 2000.0;
constexpr double kTimerInterval = 0.1;
// Pages ahead of a scroll that the worker renders sharp.
constexpr int64_t kRendersAhead = 3;

} // namespace

void YSPageView::setRenderClock(YSRenderClock* clock)
{
  clock_ = clock ? clock : YSRenderClock::system();
}

void YSPageView::setRenderEngine(YSPageRenderEngine* engine)
{
  renderEngine_ = engine ? engine : YSPageRenderEngine::engine();
}

void YSPageView::setPageRenderer(YSPageRenderer* renderer)
{
  if (renderer_ != renderer)
    renderer_->cancel(this);
  renderer_ = renderer ? renderer : &YSPageRenderer::shared();
  preparedFirst_ = preparedLast_ = -1;
}

// A request for the page of the view's document; no document: null doc.
YSPageRenderer::Request YSPageView::pageRequest(int64_t page, int priority) const
{
  const YSPageLayout* layout = pageLayout_.get();
  YSPageRenderer::Request request;
  request.client = this;
  request.doc = layout && layout->source() ? layout->source()->document() : nullptr;
  if (!request.doc)
    return request;
  request.page = page;
  request.scale = scaleFactor();
  request.rotation = layout->getPageRotate(page);
  request.priority = priority;
  request.generation = renderGeneration_;
  request.epoch = contentEpoch_;
  request.flags = doc_->isShowLineWeights() ? 0 : DD_DRAW_HIDE_LINE_WEIGHTS;
  return request;
}

void YSPageView::submitPrepare(int64_t page, int priority)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout || page < 0 || page >= layout->numPages() || !layout->findCache(page).isNull())
    return;
  YSPageRenderer::Request request = pageRequest(page, priority);
  if (!request.doc)
    return;
  const QSize size = layout->pageBitmapSize(page);
  if (!inSmoothOperation() && int64_t(size.width()) * size.height() <= kMaxPagePixels)
    request.bitmapSize = size;
  renderer_->submit(request);
}

// A sharp render of the page on the worker, handed over to the paint or the
// draw step that next needs it. Pages drawn in tiles are left to the step.
bool YSPageView::submitRenderAhead(int64_t page, int priority)
{
  YSPageLayout* layout = pageLayout_.get();
  if (closed_ || !doc_ || !layout || page < 0 || page >= layout->numPages() || inSmoothOperation())
    return false;
  const QSize size = layout->pageBitmapSize(page);
  if (size.isEmpty() || int64_t(size.width()) * size.height() > kMaxPagePixels ||
      !layout->findCache(page).isNull())
    return false;
  if (const YSPageDrawCache* cache = findDrawCache(page);
      cache && !cache->pageImage.isNull() && !cache->isBlurry)
    return false;
  YSPageRenderer::Request request = pageRequest(page, priority);
  if (!request.doc)
    return false;
  request.bitmapSize = size;
  request.render = true;
  layout->getPageToDevRealMatrix(&request.matrix, page);
  flipForRows(&request.matrix, size.height());
  renderer_->submit(request);
  return true;
}

void YSPageView::renderFirstPageAhead()
{
  const YSPageLayout* layout = pageLayout_.get();
  if (pagesShown_ || !layout || layout->numPages() <= 0)
    return;
  // Before any page the view prepares.
  submitRenderAhead(std::clamp<int64_t>(layout->currentPage, 0, layout->numPages() - 1), 4);
}

QImage YSPageView::takeRenderedAhead(int64_t page, int waitMs)
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return QImage();
  return renderer_->takeRendered(this, page, layout->pageBitmapSize(page), waitMs, contentEpoch_);
}

void YSPageView::prepareNeighbours()
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout || !doc_ || closed_)
    return;
  const int64_t first = layout->firstVisiblePage, last = layout->lastVisiblePage;
  if (first == preparedFirst_ && last == preparedLast_)
    return;
  const bool backward = preparedFirst_ >= 0 && first < preparedFirst_;
  preparedFirst_ = first;
  preparedLast_ = last;
  renderer_->setGeneration(this, ++renderGeneration_);
  // After a scroll, the pages next in its direction rendered sharp, the
  // nearest first: a held key reaches them after their renders.
  const int64_t ahead = backward ? first - 1 : last + 1;
  const int64_t step = backward ? -1 : 1;
  for (int64_t i = 0; i < kRendersAhead; ++i)
    submitRenderAhead(ahead + i * step, int(kRendersAhead - i));
  // Then the list and bitmap of the page behind.
  submitPrepare(backward ? last + 1 : first - 1, 0);
}

void YSPageView::prepareAfterScroll()
{
  // Once the neighbours were prepared, every scroll prepares those of the
  // new range at once: a held key moves faster than the queue empties.
  const YSPageLayout* layout = pageLayout_.get();
  if (layout && preparedFirst_ >= 0 &&
      (layout->firstVisiblePage != preparedFirst_ || layout->lastVisiblePage != preparedLast_))
    prepareNeighbours();
}

void YSPageView::prepareNextQueued()
{
  if (!doc_ || closed_ || inSmoothOperation())
    return;
  // The head is being drawn once it has a render or an annotation pass.
  const size_t next = drawingHandle_ || ripContext_ ? 1 : 0;
  // Before any neighbour; rendered whole there when it is not drawn in
  // tiles, beside the page drawn here.
  if (next < dirtyPages_.size() && !dirtyPages_[next]->bDrawingTile &&
      !submitRenderAhead(dirtyPages_[next]->pageNum, int(kRendersAhead) + 1))
    submitPrepare(dirtyPages_[next]->pageNum, int(kRendersAhead) + 1);
}

void YSPageView::addDirtyRect(int64_t page, const QRectF& dirtyRect, const QImage& pageImage,
                              bool needsDisplay)
{
  // A page whose render stopped keeps what was drawn.
  if (failedPages_.count(page))
    return;
  for (const auto& entry : dirtyPages_)
    if (entry->pageNum == page) {
      entry->dirtyRect = entry->dirtyRect.united(dirtyRect);
      return;
    }
  auto entry = std::make_shared<YSPageDrawData>();
  entry->pageNum = page;
  entry->dirtyRect = dirtyRect;
  entry->needsDisplay = needsDisplay;
  if (!pageImage.isNull()) {
    entry->pageImage = pageImage;
    entry->bDrawingTile = true;
  }
  dirtyPages_.push_back(std::move(entry));
}

void YSPageView::addDirtyRectIfExists(int64_t page, const QRectF& dirtyRect)
{
  for (const auto& entry : dirtyPages_)
    if (entry->pageNum == page) {
      entry->dirtyRect = entry->dirtyRect.united(dirtyRect);
      return;
    }
}

// The timer runs in nested event loops too (modal dialogs, drags), as
// every QTimer does on the main thread.
void YSPageView::startDrawTimer()
{
  if (dirtyPages_.empty() || drawTimer_)
    return;
  drawTimerFirstDelay_ = inSmoothOperation() ? 0.05 : 0.01;
  // The event loop may wake a timer up to a millisecond late (it waits in
  // whole milliseconds, rounded up): the timer is set a millisecond early
  // and its first step waits out the rest.
  const int firstMs = int(drawTimerFirstDelay_ * 1000);
  drawTimerDue_ = QDeadlineTimer(firstMs, Qt::PreciseTimer);
  drawTimer_ = new QTimer(this);
  drawTimer_->setTimerType(Qt::PreciseTimer);
  connect(drawTimer_, &QTimer::timeout, this, [this] {
    QTimer* timer = drawTimer_;
    if (timer && timer->interval() != int(kTimerInterval * 1000)) {
      if (!drawTimerDue_.hasExpired()) {
        timer->start(0);
        return;
      }
      timer->setInterval(int(kTimerInterval * 1000));
    }
    drawTimerMethod();
  });
  drawTimer_->start(std::max(0, firstMs - 1));
  prepareNextQueued();
}

void YSPageView::killDrawTimer()
{
  stopTimerLater(drawTimer_);
}

// The timer may be the one whose signal is running: deleted later.
void YSPageView::stopTimerLater(QTimer*& timer)
{
  if (!timer)
    return;
  timer->stop();
  timer->deleteLater();
  timer = nullptr;
}

void YSPageView::drawTimerMethod()
{
  inDrawTimer_ = true;
  drawDirtyPages();
  inDrawTimer_ = false;
}

void YSPageView::removeDirtyPage(size_t index)
{
  if (index == 0 && (drawingHandle_ || ripContext_)) {
    if (drawingHandle_)
      endRender(1, false);
    ripContext_.reset();
    resetAnnotPass();
  }
  dirtyPages_.erase(dirtyPages_.begin() + static_cast<std::ptrdiff_t>(index));
}

void YSPageView::resetAnnotPass()
{
  indexCacheAnnot = -1;
  arrayCacheAnnot_.clear();
}

void YSPageView::applyQueueOrder()
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  if (layout->isPageMode()) {
    for (size_t i = dirtyPages_.size(); i-- > 0;) {
      const int64_t p = dirtyPages_[i]->pageNum;
      if (p < layout->firstVisiblePage || p > layout->lastVisiblePage)
        removeDirtyPage(i);
    }
    return;
  }
  sortDirtyPages();
}

void YSPageView::sortDirtyPages()
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout || dirtyPages_.size() < 2 || drawingHandle_ || ripContext_)
    return;
  std::vector<std::shared_ptr<YSPageDrawData>> visible, hidden;
  for (auto& entry : dirtyPages_) {
    const bool shown =
        entry->pageNum >= layout->firstVisiblePage && entry->pageNum <= layout->lastVisiblePage;
    (shown ? visible : hidden).push_back(entry);
  }
  if (hidden.empty())
    return;
  if (inSmoothOperation()) {
    for (const auto& entry : hidden)
      setNeedsDisplayInRect(entry->dirtyRect);
    hidden.clear();
  }
  visible.insert(visible.end(), hidden.begin(), hidden.end());
  dirtyPages_ = std::move(visible);
}

void YSPageView::endRender(int16_t status, bool report)
{
  _t_DDDrawError* errors = renderEngine_->end(drawingHandle_, status);
  drawingHandle_ = nullptr;
  if (!errors)
    return;
  if (report && errors->code != 0)
    reportDrawErrors(errors);
  else
    nASfree(errors);
}

void YSPageView::drawDirtyPages()
{
  // A print job sends its pages from nested event loops on this thread:
  // steps wait so that the job neither slows down nor renders beside them.
  if ((doc_ && doc_->isSaving()) || DVPrintJobRunning())
    return;
  if (dirtyPages_.empty()) {
    killDrawTimer();
    prepareNeighbours();
    return;
  }
  const double budget = getDrawDuration();
  const double start = clock_->now();
  applyQueueOrder();
  auto timeLeft = [&] { return clock_->now() - start < budget; };
  // A finished page ends the step so that it is painted before the next
  // page is drawn; the next step follows at once instead of a whole timer
  // period later.
  auto finishHead = [&] {
    dirtyPages_.erase(dirtyPages_.begin());
    if (drawTimer_ && !dirtyPages_.empty())
      drawTimer_->start(0);
  };
  while (!dirtyPages_.empty()) {
    std::shared_ptr<YSPageDrawData> entry = dirtyPages_.front();
    if (drawingHandle_) {
      const int16_t status =
          renderEngine_->interval(drawingHandle_, static_cast<int32_t>(budget * 1000));
      if (status == DD_DRAW_STATUS_ERROR || status == DD_DRAW_STATUS_STOPPED ||
          status == DD_DRAW_STATUS_DONE) {
        endRender(status, true);
        updatePageCache(status == DD_DRAW_STATUS_DONE, true);
        ripContext_.reset();
        if (entry->isBlurry) {
          dirtyPages_.erase(dirtyPages_.begin());
          break;
        }
        if (status != DD_DRAW_STATUS_DONE && !entry->bDrawingTile) {
          // A stopped page render keeps what it drew; starting it again
          // would stop again.
          failedPages_.insert(entry->pageNum);
          dirtyPages_.erase(dirtyPages_.begin());
          if (!timeLeft())
            break;
          continue;
        }
      }
      if (timeLeft())
        continue;
      updatePageCache();
      break;
    }
    if (entry->bDrawingTile && (!entry->tileImage.isNull() || !entry->pageImage.isNull())) {
      if (indexCacheAnnot < 0) {
        arrayCacheAnnot_ = getSortAnnots(entry->pageNum);
        if (arrayCacheAnnot_.empty() && !entry->pageImage.isNull()) {
          if (entry->needsDisplay && pageLayout_) {
            addDrawCache(entry->pageNum, entry->pageImage, entry->isBlurry);
            redisplay(entry->dirtyRect & pageLayout_->getPageGrayRect(entry->pageNum));
          }
          finishHead();
          break;
        }
        indexCacheAnnot = static_cast<int64_t>(arrayCacheAnnot_.size());
      }
      if (indexCacheAnnot > 0) {
        if (!ripContext_) {
          ripContext_ = prepareTileCacheContext(*entry);
          if (!ripContext_)
            indexCacheAnnot = -1;
        }
        if (ripContext_)
          drawAnnots(*entry);
        if (indexCacheAnnot > 0) {
          if (timeLeft())
            continue;
          updateTileCache();
          break;
        }
      }
      updateTileCache();
      ripContext_.reset();
      resetAnnotPass();
      entry->tileImage = QImage();
      entry->tileRect = QRectF();
      entry->tileContext.reset();
      if (!entry->pageImage.isNull()) {
        finishHead();
        break;
      }
      // The next tile of the page follows while the budget lasts: ending the
      // step after every quick tile would finish a large page a tile a tick.
      if (timeLeft())
        continue;
      break;
    }
    // The worker's render of the page, when it has one or is making it,
    // instead of a second render here.
    if (!entry->bDrawingTile && !inSmoothOperation() &&
        takeRenderAhead(*entry, int((budget - (clock_->now() - start)) * 1000)))
      continue;
    YSBitmap bitmap = prepareCacheContext(*entry);
    if (!bitmap) {
      dirtyPages_.erase(dirtyPages_.begin());
      continue;
    }
    ripContext_ = bitmap;
    drawingHandle_ = beginRender(*entry);
    if (!drawingHandle_) {
      ripContext_.reset();
      dirtyPages_.erase(dirtyPages_.begin());
    } else {
      prepareNextQueued();
    }
  }
  if (dirtyPages_.empty()) {
    killDrawTimer();
    neighboursAfterPaint_ = true;
  }
}

YSBitmap YSPageView::prepareCacheContext(YSPageDrawData& entry)
{
  return entry.bDrawingTile ? prepareTileCacheContext(entry) : preparePageCacheContext(entry);
}

YSBitmap YSPageView::preparePageCacheContext(YSPageDrawData& entry)
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return nullptr;
  const QRectF page = layout->getPageRect(entry.pageNum);
  const double scale = scaleFactor();
  const QSize full = layout->pageBitmapSize(entry.pageNum);
  QSize size = full;
  bool blurry = false;
  if (int64_t(full.width()) * full.height() <= kMaxPagePixels) {
    if (inSmoothOperation() && scale != 1.0) {
      size = QSize(int(std::ceil(page.width())), int(std::ceil(page.height())));
      blurry = true;
    }
  } else if (!inSmoothOperation()) {
    entry.bDrawingTile = true;
    return prepareTileCacheContext(entry);
  } else {
    const YSPageDrawCache* cache = findDrawCache(entry.pageNum);
    if (cache && !cache->pageImage.isNull() && cache->isBlurry) {
      redisplay(entry.dirtyRect);
      return nullptr;
    }
    const double w = page.width(), h = page.height();
    size = w >= h ? QSize(int(kBlurrySide), int(std::ceil(kBlurrySide * h / w)))
                  : QSize(int(std::ceil(kBlurrySide * w / h)), int(kBlurrySide));
    blurry = true;
  }
  if (size.isEmpty())
    return nullptr;
  // The worker may have made this page's blank bitmap ahead.
  QImage ready = blurry ? QImage() : renderer_->takeBitmap(this, entry.pageNum, size);
  const bool blank = !ready.isNull();
  auto bitmap = std::make_shared<QImage>(
      blank ? std::move(ready)
            : YSPageBitmapPool::shared().make(size, QImage::Format_RGBA8888_Premultiplied));
  if (bitmap->isNull())
    return nullptr;
  if (!blank)
    bitmap->fill(Qt::white);
  // Nothing to show before the engine has drawn: no copy of the blank page
  // (fresh memory costs as much as drawing a light page).
  entry.pageImage = QImage();
  entry.isBlurry = blurry;
  entry.tileImage = QImage();
  entry.tileRect = QRectF();
  entry.tileContext.reset();
  return bitmap;
}

std::vector<std::pair<double, double>> YSPageView::tileSpans(double side, double from, double to)
{
  std::vector<std::pair<double, double>> out;
  if (!std::isfinite(side) || !(side > 0) || std::isnan(from) || std::isnan(to))
    return out;
  const double step = side <= 1024 ? side : side < 2048 ? std::ceil(side / 2) : 1024;
  const double first = std::floor(std::clamp(from, 0.0, side) / step);
  for (double i = first; i * step < side && i * step < to; ++i)
    out.push_back({i * step, std::min(step, side - i * step)});
  return out;
}

std::vector<YSRect> YSPageView::getTileRects(int64_t page, const QRectF& dirtyRect) const
{
  std::vector<YSRect> first, rest;
  if (!pageLayout_)
    return first;
  const QRectF slot = pageLayout_->getPageGrayRect(page);
  const QRectF client = clientRect();
  // A pixel more each way: the tiles are aligned to whole pixels.
  const QRectF near = dirtyRect.translated(-slot.topLeft()).adjusted(-1, -1, 1, 1);
  for (const auto& [y, h] : tileSpans(slot.height(), near.top(), near.bottom()))
    for (const auto& [x, w] : tileSpans(slot.width(), near.left(), near.right())) {
      const QRectF tile = QRectF(QRectF(slot.left() + x, slot.top() + y, w, h).toAlignedRect());
      if (!tile.intersects(dirtyRect))
        continue;
      (tile.intersects(client) ? first : rest).push_back(YSRect{tile});
    }
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

QRectF YSPageView::getNextTileRect(int64_t page, const QRectF& dirtyRect) const
{
  const YSPageDrawCache* cache = const_cast<YSPageView*>(this)->findDrawCache(page);
  for (const YSRect& tile : getTileRects(page, dirtyRect)) {
    bool clean = false;
    if (cache)
      for (const YSPageTile& t : cache->tiles)
        if (t.rect == tile.rect) {
          clean = !t.dirty;
          break;
        }
    if (!clean)
      return tile.rect;
  }
  return QRectF();
}

YSBitmap YSPageView::prepareTileCacheContext(YSPageDrawData& entry)
{
  if (!entry.bDrawingTile || !pageLayout_)
    return nullptr;
  if (!entry.tileImage.isNull())
    return entry.tileContext;
  QRectF tile;
  if (!entry.pageImage.isNull()) {
    tile = pageLayout_->getPageGrayRect(entry.pageNum);
  } else {
    tile = getNextTileRect(entry.pageNum, entry.dirtyRect);
    if (tile.isNull())
      return nullptr;
  }
  entry.tileRect = tile;
  const double scale = scaleFactor();
  const QSize size(int(std::ceil(tile.width() * scale)), int(std::ceil(tile.height() * scale)));
  if (size.isEmpty())
    return nullptr;
  auto bitmap = std::make_shared<QImage>(size, QImage::Format_RGBA8888_Premultiplied);
  if (bitmap->isNull())
    return nullptr;
  bitmap->fill(Qt::transparent);
  const QRectF page = pageLayout_->getPageRect(entry.pageNum);
  const QRectF overlap = page & tile;
  if (!overlap.isEmpty()) {
    QPainter p(bitmap.get());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Bitmap pixels of the tile; the page image's pixels match them 1:1.
    const QPointF offset = (page.topLeft() - tile.topLeft()) * scale;
    const QRectF inBitmap((overlap.topLeft() - tile.topLeft()) * scale, overlap.size() * scale);
    if (!entry.pageImage.isNull()) {
      const QRectF source = normalizeImageCropRect(entry.pageImage, inBitmap.translated(-offset));
      p.drawImage(source.topLeft() + offset, entry.pageImage, source);
    } else {
      p.fillRect(inBitmap, Qt::white);
    }
  }
  entry.tileImage = bitmap->copy();
  entry.tileContext = bitmap;
  return bitmap;
}

void* YSPageView::beginRender(YSPageDrawData& entry)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout || !ripContext_)
    return nullptr;
  YSPageSource* source = layout->source();
  DDPage page = source ? source->acquirePage(entry.pageNum) : nullptr;
  QImage& bitmap = *ripContext_;
  _t_RipDeviceInfo dev;
  FillRipDeviceinfo(&dev, bitmap.width(), bitmap.height(), int(bitmap.bytesPerLine() / 4));
  int32_t flags = (doc_ && !doc_->isShowLineWeights()) ? DD_DRAW_HIDE_LINE_WEIGHTS : 0;
  _t_DURealMatrix m;
  _t_DUFixedRect update{0, 0, 0, 0};
  bool hasUpdate = false;
  if (entry.bDrawingTile) {
    const QRectF view = entry.tileRect & layout->getPageRect(entry.pageNum);
    layout->getTrans(entry.pageNum, convertRectToBackingEx(entry.tileRect), &view, &update, 1, &m);
    hasUpdate = true;
  } else {
    layout->getPageToDevRealMatrix(&m, entry.pageNum);
    if (entry.isBlurry) {
      // The whole page fitted into the reduced bitmap, annotations included.
      // Scaled from the page's own device matrix rather than built from the
      // crop box and the page's turn alone, so a turned view stays turned.
      flags |= DD_DRAW_ANNOTS;
      const QRectF dev = layout->getPageDevRect(entry.pageNum);
      scaleDevice(&m, float(bitmap.width() / dev.width()), float(bitmap.height() / dev.height()));
    }
    flipForRows(&m, bitmap.height());
  }
  void* handle = renderEngine_->begin(page, &m, flags, hasUpdate ? &update : nullptr, hasUpdate,
                                      &dev, bitmap.bits());
  if (source && page)
    source->releasePage(page);
  return handle;
}

bool YSPageView::updateCurrentContext(const YSBitmap&, const QRectF&, const QRectF&)
{
  return false;
}

void YSPageView::redisplay(const QRectF& rect)
{
  if (!rect.isEmpty() && !updateCurrentContext(ripContext_, rect, rect))
    setNeedsDisplayInRect(rect);
}

void YSPageView::updatePageCache(bool isDrawEnd, bool renderEnded)
{
  if (!ripContext_ || dirtyPages_.empty() || !pageLayout_)
    return;
  YSPageDrawData& entry = *dirtyPages_.front();
  if (entry.bDrawingTile) {
    updateTileCache();
    return;
  }
  // While the engine still draws, a deep copy; once the render has ended
  // the page bitmap itself (it is dropped from ripContext right after).
  const QImage snapshot = renderEnded ? std::move(*ripContext_) : ripContext_->copy();
  if (renderEnded)
    ripContext_.reset();
  publishPageImage(entry, snapshot, isDrawEnd);
}

void YSPageView::publishPageImage(YSPageDrawData& entry, const QImage& image, bool isDrawEnd)
{
  entry.pageImage = image;
  if (isDrawEnd) {
    StartupTrace::mark("page1-render");
    entry.bDrawingTile = true;
    if (!entry.isBlurry || !hasVisibleAnnots(entry.pageNum))
      pageLayout_->addCache(entry.pageNum, image);
  }
  addDrawCache(entry.pageNum, image, entry.isBlurry);
  redisplay(entry.dirtyRect & pageLayout_->getPageRect(entry.pageNum));
}

bool YSPageView::takeRenderAhead(YSPageDrawData& entry, int waitMs)
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return false;
  const QSize size = layout->pageBitmapSize(entry.pageNum);
  if (int64_t(size.width()) * size.height() > kMaxPagePixels)
    return false;
  const bool underWay = renderer_->rendering(this, entry.pageNum, size);
  QImage image = takeRenderedAhead(entry.pageNum, underWay ? std::max(waitMs, 1) : 0);
  if (image.isNull())
    return false;
  // As a render of the step's own that has just ended: the annotation pass
  // follows.
  entry.isBlurry = false;
  entry.tileImage = QImage();
  entry.tileRect = QRectF();
  entry.tileContext.reset();
  publishPageImage(entry, image, true);
  return true;
}

void YSPageView::updateTileCache()
{
  if (!ripContext_ || dirtyPages_.empty() || !dirtyPages_.front()->bDrawingTile)
    return;
  YSPageDrawData& entry = *dirtyPages_.front();
  const QImage snapshot = ripContext_->copy();
  entry.tileImage = snapshot;
  addDrawCacheTile(entry.pageNum, snapshot, entry.tileRect);
  redisplay(entry.dirtyRect & entry.tileRect);
}

void YSPageView::drawAnnots(YSPageDrawData& entry)
{
  if (indexCacheAnnot < 1) {
    indexCacheAnnot = -1;
    return;
  }
  const int64_t previous = pageLayout_ ? pageLayout_->setLogicalPageNum(entry.pageNum) : 0;
  // The list is top-most first: the pass draws from the bottom up.
  drawAnnot(entry, arrayCacheAnnot_[static_cast<size_t>(indexCacheAnnot - 1)]);
  if (pageLayout_)
    pageLayout_->setLogicalPageNum(previous);
  if (--indexCacheAnnot <= 0)
    indexCacheAnnot = -1;
}

// ---- engine drawing errors: reported later, never inside a step ----

namespace {
struct DrawErrorReport {
  QPointer<YSPageView> view;
  YSPageViewDoc* doc = nullptr;
  _t_DDDrawError* errors = nullptr;
};
} // namespace

void YSPageView::reportDrawErrors(_t_DDDrawError* errors)
{
  auto* report = new DrawErrorReport{this, doc_, errors};
  YuDelayExecute(&YSPageView::delayReportDrawError, report);
}

void YSPageView::delayReportDrawError(void* data)
{
  auto* report = static_cast<DrawErrorReport*>(data);
  YSPageViewDoc* doc = report->view ? report->doc : nullptr;
  for (const _t_DDDrawError* e = report->errors; e && e->code != 0; ++e) {
    if (e->code == uint32_t(DU_ERR_FONT_SUBSTITUTED) || e->code == uint32_t(DU_ERR_PAGE_CUT)) {
      // Once per document: the document this view draws, not the active one,
      // which may be another window's and would take the note in its stead.
      if (doc && !doc->isInErrorList(e->code)) {
        doc->addToErrorList(e->code);
        AVAlertNoteString(LocalizedString::Lookup(e->code == uint32_t(DU_ERR_PAGE_CUT)
                                                      ? "error_page_drawing_cut"
                                                      : "error_unable_to_find_font"));
      }
      continue;
    }
    char format[512];
    std::memset(format, 0, sizeof format);
    DUGetErrorString(e->code, format, sizeof format - 1);
    const char* name = e->name ? DUAtomGetString(e->name) : "";
    // The engine's text names its one argument with %s; nothing else is
    // substituted.
    QString text = QString::fromUtf8(format);
    text.replace(QStringLiteral("%s"), QString::fromUtf8(name ? name : ""));
    if (!text.isEmpty())
      AVAlertNoteString(text);
  }
  nASfree(report->errors);
  delete report;
}
