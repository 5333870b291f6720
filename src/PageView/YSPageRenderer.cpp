#include "PageView/YSPageRenderer.h"

#include "DVAPI/RipDeviceInfo.h"
#include "PDF/NoThrow.h"
#include "PageView/YSPageBitmapPool.h"
#include "PageView/YSRenderClock.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {

// Bitmaps made ahead and not yet taken: a few pages' worth, never more
// than this many bytes.
constexpr size_t kMaxReady = 4;
constexpr qsizetype kMaxReadyBytes = 64 << 20;

// Records the page's list into the document's cache; an engine error only
// means the render that follows records it itself.
void recordList(const YSPageRenderer::Request& r)
{
  DDPage page = nullptr;
  try {
    page = DDDocAcquirePage(r.doc, static_cast<int32_t>(r.page));
    DDPagePrepareDrawing(page, r.flags);
  } catch (const folvane::EngineError&) {
  }
  try {
    DDPageRelease(page);
  } catch (const folvane::EngineError&) {
  }
}

bool sameWork(const YSPageRenderer::Request& a, const YSPageRenderer::Request& b)
{
  // A page's preview and its sharp render are two works.
  return a.client == b.client && a.doc == b.doc && a.page == b.page && a.flags == b.flags &&
         a.render == b.render && a.openPath == b.openPath &&
         (!a.render || a.bitmapSize == b.bitmapSize);
}

// The engine's document of the file with one reference of ours, its first
// page recorded; null when it does not open without a password.
DDDoc openAndRecord(const std::string& path, int32_t flags)
{
  DDDoc doc = nullptr;
  DUPathName name = nullptr;
  try {
    name = DUPathFromPlatformPath(path.c_str());
    doc = DDDocOpenEx(name, DUGetDefaultFileSys(), nullptr, nullptr, 1);
  } catch (const folvane::EngineError&) {
  }
  if (name) {
    try {
      DUFileSysReleasePath(DUGetDefaultFileSys(), name);
    } catch (const folvane::EngineError&) {
    }
  }
  if (doc) {
    YSPageRenderer::Request first;
    first.doc = doc;
    first.flags = flags;
    recordList(first);
  }
  return doc;
}

// Which file a path names, and its size and time: equal stamps name the
// same unchanged file. Empty when it cannot be read.
std::string fileStamp(const std::string& path)
{
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0)
    return std::string();
  return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' +
         std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
         std::to_string(st.st_mtim.tv_nsec);
}

std::vector<_t_DDPageGeometry> readGeometry(DDDoc doc)
{
  std::vector<_t_DDPageGeometry> pages;
  try {
    pages.resize(static_cast<size_t>(std::max(DDDocGetNumPages(doc), 0)));
    DDDocGetPageGeometry(doc, 0, static_cast<int32_t>(pages.size()), pages.data());
  } catch (const folvane::EngineError&) {
    pages.clear();
  } catch (const std::bad_alloc&) {
    pages.clear();
  }
  return pages;
}

} // namespace

YSPageRenderer::YSPageRenderer(Work work) : work_(work ? std::move(work) : Work(recordList)) {}

YSPageRenderer::~YSPageRenderer()
{
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    stopping_ = true;
  }
  changed_.notify_all();
  makerWake_.notify_all();
  if (worker_.joinable())
    worker_.join();
  if (maker_.joinable())
    maker_.join();
}

YSPageRenderer& YSPageRenderer::shared()
{
  static YSPageRenderer renderer;
  return renderer;
}

void YSPageRenderer::dropOlder(const void* client, uint64_t generation)
{
  std::erase_if(queue_,
                [&](const Request& r) { return r.client == client && r.generation < generation; });
}

void YSPageRenderer::openAhead(const std::string& path, int32_t flags)
{
  Request request;
  request.openPath = path;
  request.flags = flags;
  request.priority = 100;
  {
    std::lock_guard lock(mutex_);
    if (openingAhead_ || openedAhead_)
      return;
    openingAhead_ = true;
  }
  submit(request);
}

DDDoc YSPageRenderer::takeOpenedAhead()
{
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !openingAhead_; });
  return std::exchange(openedAhead_, nullptr);
}

std::vector<_t_DDPageGeometry> YSPageRenderer::takeAheadGeometry(const std::string& path,
                                                                 int64_t pages)
{
  AheadGeometry ahead;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !openingAhead_; });
    ahead = std::exchange(aheadGeometry_, AheadGeometry());
  }
  if (ahead.stamp.empty() || static_cast<int64_t>(ahead.pages.size()) != pages ||
      ahead.stamp != fileStamp(path))
    return {};
  return std::move(ahead.pages);
}

void YSPageRenderer::submit(const Request& request)
{
  {
    std::lock_guard lock(mutex_);
    dropOlder(request.client, request.generation);
    if (request.render) {
      if (running_ && sameWork(runningRequest_, request) && runningRequest_.epoch == request.epoch)
        return;
      for (const Ready& r : ready_)
        if (r.rendered && r.client == request.client && r.page == request.page &&
            r.image.size() == request.bitmapSize && r.epoch == request.epoch)
          return;
    }
    std::erase_if(queue_, [&](const Request& r) { return sameWork(r, request); });
    queue_.push_back(request);
    startWorker();
  }
  changed_.notify_all();
}

void YSPageRenderer::setGeneration(const void* client, uint64_t generation)
{
  std::lock_guard lock(mutex_);
  dropOlder(client, generation);
}

void YSPageRenderer::cancel(const void* client)
{
  std::unique_lock lock(mutex_);
  std::erase_if(queue_, [&](const Request& r) { return r.client == client; });
  changed_.wait(lock, [&] { return !running_ || runningClient_ != client; });
  std::erase_if(ready_, [&](const Ready& r) { return r.client == client; });
}

QImage YSPageRenderer::takeBitmap(const void* client, int64_t page, QSize size)
{
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return making_.client != client || making_.page != page || makingSize_ != size;
  });
  for (auto it = ready_.begin(); it != ready_.end(); ++it)
    if (!it->rendered && it->client == client && it->page == page && it->image.size() == size) {
      QImage image = std::move(it->image);
      ready_.erase(it);
      return image;
    }
  return QImage();
}

// Called with the mutex held.
bool YSPageRenderer::renders(const void* client, int64_t page, QSize size) const
{
  auto same = [&](const Request& r) {
    return r.render && r.client == client && r.page == page && r.bitmapSize == size;
  };
  return (running_ && same(runningRequest_)) || std::any_of(queue_.begin(), queue_.end(), same);
}

bool YSPageRenderer::rendering(const void* client, int64_t page, QSize size) const
{
  std::lock_guard lock(mutex_);
  return renders(client, page, size);
}

QImage YSPageRenderer::takeRendered(const void* client, int64_t page, QSize size, int waitMs,
                                    uint64_t epoch)
{
  std::unique_lock lock(mutex_);
  if (waitMs > 0)
    changed_.wait_for(lock, std::chrono::milliseconds(waitMs),
                      [&] { return !renders(client, page, size); });
  // Blank bitmaps show no page: only renders go stale.
  std::erase_if(
      ready_, [&](const Ready& r) { return r.rendered && r.client == client && r.epoch < epoch; });
  for (auto it = ready_.begin(); it != ready_.end(); ++it)
    if (it->rendered && it->client == client && it->page == page && it->image.size() == size) {
      QImage image = std::move(it->image);
      ready_.erase(it);
      return image;
    }
  return QImage();
}

// On the worker, without the mutex: the same engine calls as the view's
// own render, run to the end. A page the engine reports errors for is
// dropped, so that the view draws it and reports them; a preview is kept.
void YSPageRenderer::renderPage(const Request& request)
{
  const QSize size = request.bitmapSize;
  if (size.isEmpty() || qsizetype(size.width()) * size.height() * 4 > kMaxReadyBytes)
    return;
  QImage image = YSPageBitmapPool::shared().make(size, QImage::Format_RGBA8888_Premultiplied);
  if (image.isNull())
    return;
  image.fill(Qt::white);
  DDPage page = nPDDocAcquirePage(request.doc, static_cast<int32_t>(request.page));
  if (!page)
    return;
  _t_RipDeviceInfo dev;
  FillRipDeviceinfo(&dev, image.width(), image.height(), int(image.bytesPerLine() / 4));
  YSPageRenderEngine* engine = YSPageRenderEngine::engine();
  void* handle =
      engine->begin(page, &request.matrix, request.flags, nullptr, false, &dev, image.bits());
  nPDPageRelease(page);
  if (!handle)
    return;
  int16_t status = DD_DRAW_STATUS_MORE;
  while (status == DD_DRAW_STATUS_MORE)
    status = engine->interval(handle, 1000);
  _t_DDDrawError* errors = engine->end(handle, status);
  const bool clean =
      status == DD_DRAW_STATUS_DONE && (request.preview || !errors || errors->code == 0);
  if (errors)
    nASfree(errors);
  if (!clean)
    return;
  std::lock_guard lock(mutex_);
  ready_.push_back(Ready{request.client, request.page, std::move(image), true, request.epoch});
  size_t rendered = 0;
  for (auto it = ready_.end(); it != ready_.begin();) {
    --it;
    if (it->rendered && ++rendered > kMaxRendered)
      it = ready_.erase(it);
  }
}

// On the worker, without the mutex: the pages are touched here, not in the
// render's step.
void YSPageRenderer::makeBitmap(const Request& request)
{
  const QSize size = request.bitmapSize;
  if (size.isEmpty() || qsizetype(size.width()) * size.height() * 4 > kMaxReadyBytes)
    return;
  {
    std::lock_guard lock(mutex_);
    for (const Ready& r : ready_)
      if (!r.rendered && r.client == request.client && r.page == request.page &&
          r.image.size() == size)
        return;
    making_ = Ready{request.client, request.page, QImage()};
    makingSize_ = size;
  }
  QImage image = YSPageBitmapPool::shared().make(size, QImage::Format_RGBA8888_Premultiplied);
  if (!image.isNull())
    image.fill(Qt::white);
  std::unique_lock lock(mutex_);
  making_ = Ready{nullptr, -1, QImage()};
  makingSize_ = QSize();
  changed_.notify_all();
  if (image.isNull())
    return;
  ready_.push_back(Ready{request.client, request.page, std::move(image)});
  // Blank bitmaps over their bounds go oldest first; rendered pages have
  // their own bound.
  size_t count = 0;
  qsizetype bytes = 0;
  for (const Ready& r : ready_)
    if (!r.rendered) {
      ++count;
      bytes += r.image.sizeInBytes();
    }
  for (auto it = ready_.begin();
       it != ready_.end() && (count > kMaxReady || bytes > kMaxReadyBytes);) {
    if (it->rendered) {
      ++it;
      continue;
    }
    --count;
    bytes -= it->image.sizeInBytes();
    it = ready_.erase(it);
  }
}

void YSPageRenderer::waitIdle()
{
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && !running_; });
}

size_t YSPageRenderer::queued() const
{
  std::lock_guard lock(mutex_);
  return queue_.size();
}

// Called with the mutex held. The worker and the bitmap maker live as long
// as the renderer: a thread made again for each document or bitmap leaves
// the C library one more heap arena each time, which it never gives back.
void YSPageRenderer::startWorker()
{
  if (workerAlive_)
    return;
  try {
    worker_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    return; // the next request tries again
  }
  // Named here, before either runs, so that a debugger, top and the tests
  // tell the page threads apart from the start.
  pthread_setname_np(worker_.native_handle(), kWorkerThreadName);
  workerAlive_ = true;
  try {
    maker_ = std::thread([this] { runMaker(); });
    pthread_setname_np(maker_.native_handle(), kMakerThreadName);
    makerAlive_ = true;
  } catch (const std::system_error&) {
  }
}

void YSPageRenderer::run()
{
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_)
      return;
    lock.unlock();
    // An engine context for each run of work, none while idle: the engine
    // may end and start again meanwhile. Without an initialised engine the
    // work runs without one (and recordList's calls fail softly).
    bool engineContext = false;
    try {
      DUExceptionMgrCreate(nullptr);
      engineContext = true;
    } catch (const folvane::EngineError&) {
    }
    lock.lock();
    runQueue(lock);
    lock.unlock();
    if (engineContext)
      DUExceptionMgrRelease(nullptr);
    lock.lock();
  }
}

void YSPageRenderer::runQueue(std::unique_lock<std::mutex>& lock)
{
  while (!queue_.empty() && !stopping_) {
    // Highest priority first; the newest among equals.
    auto best = queue_.end() - 1;
    for (auto it = queue_.end(); it != queue_.begin();) {
      --it;
      if (it->priority > best->priority)
        best = it;
    }
    const Request request = *best;
    queue_.erase(best);
    running_ = true;
    runningClient_ = request.client;
    runningRequest_ = request;
    lock.unlock();
    if (!request.openPath.empty()) {
      const std::string stamp = fileStamp(request.openPath);
      DDDoc doc = openAndRecord(request.openPath, request.flags);
      AheadGeometry geometry;
      if (doc && !stamp.empty()) {
        geometry.pages = readGeometry(doc);
        geometry.stamp = stamp;
      }
      lock.lock();
      openedAhead_ = doc;
      aheadGeometry_ = std::move(geometry);
      openingAhead_ = false;
    } else if (request.render) {
      renderPage(request);
      lock.lock();
    } else {
      // The blank bitmap is made beside the list: fresh memory takes about
      // as long to touch as a light page takes to record.
      lock.lock();
      const bool beside = makerAlive_;
      if (beside) {
        makerRequest_ = request;
        makerBusy_ = true;
        makerWake_.notify_all();
      }
      lock.unlock();
      work_(request);
      if (!beside)
        makeBitmap(request);
      lock.lock();
      makerWake_.wait(lock, [&] { return !makerBusy_; });
    }
    running_ = false;
    runningClient_ = nullptr;
    runningRequest_ = Request();
    changed_.notify_all();
  }
}

void YSPageRenderer::runMaker()
{
  std::unique_lock lock(mutex_);
  for (;;) {
    makerWake_.wait(lock, [&] { return stopping_ || makerBusy_; });
    if (!makerBusy_)
      return;
    const Request request = makerRequest_;
    lock.unlock();
    makeBitmap(request);
    lock.lock();
    makerBusy_ = false;
    makerWake_.notify_all();
  }
}
