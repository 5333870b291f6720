// The page renderer shared by every view of pages (page views, thumbnails,
// loupe, page images, previews): views submit requests, and a worker thread
// with its own engine context records the pages' display lists ahead, so
// that the first interval step on the main thread finds its list ready.
// With a bitmap size, the worker also makes the page's blank bitmap ahead:
// fresh memory is slow to touch, and the render that follows takes it
// ready. Each client (a view) numbers its requests with a generation; a newer
// generation drops the client's older requests not yet started (pages that
// left the view).
//
// A client cancels its requests before its document closes: cancel() waits
// for a running request of the client, and the document must stay open
// meanwhile.
//
// At start-up the worker also opens the launch's file ahead of the main
// thread (the engine keeps one document per file, so the main thread's
// opening finds it made) and renders a view's first page while the window
// is still being built.
#pragma once

#include <folvane/dd.h>
#include <folvane/types.h>

#include <QImage>
#include <QRectF>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class YSPageRenderer {
public:
  struct Request {
    const void* client = nullptr;
    DDDoc doc = nullptr;
    int64_t page = 0;
    double scale = 1;
    int16_t rotation = 0;
    QRectF rect;      // view points; empty: the whole page
    int priority = 0; // higher first; among equals the newest first
    uint64_t generation = 0;
    int32_t flags = 0; // engine draw flags of the render that will follow
    QSize bitmapSize;  // the whole-page bitmap to make ahead; empty: none
    // Render the whole page into a bitmap of bitmapSize with this matrix
    // (the view's page-to-device one), handed over by takeRendered.
    bool render = false;
    // A stand-in image: kept even when the engine reports errors, which the
    // sharp render that follows reports.
    bool preview = false;
    // The client's count of its pages' changes when it asked: a render
    // handed over must be of the page as it is now.
    uint64_t epoch = 0;
    _t_DURealMatrix matrix{};
    std::string openPath; // open this file ahead instead (openAhead)
  };
  // What the worker does for a request; the engine's list recording by
  // default. Runs on the worker thread, with its engine context.
  using Work = std::function<void(const Request&)>;

  explicit YSPageRenderer(Work work = {});
  ~YSPageRenderer();
  YSPageRenderer(const YSPageRenderer&) = delete;
  YSPageRenderer& operator=(const YSPageRenderer&) = delete;

  // The process's renderer; its threads last as long as the process.
  static YSPageRenderer& shared();

  // The names the worker and the bitmap maker give their threads (at most
  // 15 characters, the kernel's limit).
  static constexpr const char* kWorkerThreadName = "page-render";
  static constexpr const char* kMakerThreadName = "page-bitmaps";

  // Queues a request; requests of the same client with an older generation
  // are dropped first, and one that repeats a queued request replaces it.
  // A render already running or made for the same epoch is not asked again.
  void submit(const Request& request);
  // Drops the client's queued requests older than `generation`.
  void setGeneration(const void* client, uint64_t generation);
  // Drops the client's queued requests and waits for its running one.
  void cancel(const void* client);
  // The blank (white) bitmap made ahead for the client's page at exactly
  // this size, handed over once; null when there is none. One the worker
  // is making now is waited for: making a second costs more.
  QImage takeBitmap(const void* client, int64_t page, QSize size);
  // The page rendered ahead for the client at exactly this size, handed over
  // once; null when there is none. A render of it that is queued or running
  // is waited for, at most waitMs. Renders asked for before the client's
  // epoch are of pages since changed: dropped.
  QImage takeRendered(const void* client, int64_t page, QSize size, int waitMs, uint64_t epoch = 0);
  static constexpr int kRenderWaitMs = 250;
  // Whether a render of the page at this size is queued or running.
  bool rendering(const void* client, int64_t page, QSize size) const;
  // Pages rendered ahead and not yet taken (previews of pages a scroll
  // passed by, mostly): the oldest go beyond this many. Blank bitmaps have
  // a bound of their own.
  static constexpr size_t kMaxRendered = 8;

  // Opens the file on the worker and records its first page's list with
  // these draw flags. takeOpenedAhead waits for that work and hands over the
  // worker's reference (the caller closes it); null when nothing was asked
  // for or the file did not open without a password.
  void openAhead(const std::string& path, int32_t flags);
  DDDoc takeOpenedAhead();
  // After page 1's list the worker reads every page's box of that file, so
  // that a long document's layout does not read them on the window's
  // thread. Handed over once: empty unless path is the same unchanged file
  // with that many pages.
  std::vector<_t_DDPageGeometry> takeAheadGeometry(const std::string& path, int64_t pages);

  // Waits until nothing is queued or running (tests).
  void waitIdle();
  size_t queued() const;

private:
  void dropOlder(const void* client, uint64_t generation);
  void run();
  void runQueue(std::unique_lock<std::mutex>& lock);
  void runMaker();
  void startWorker();
  void makeBitmap(const Request& request);
  void renderPage(const Request& request);
  bool renders(const void* client, int64_t page, QSize size) const;

  struct Ready {
    const void* client;
    int64_t page;
    QImage image;
    bool rendered = false; // a finished page, not a blank bitmap
    uint64_t epoch = 0;
  };

  Work work_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Request> queue_;
  std::deque<Ready> ready_;             // oldest first
  Ready making_{nullptr, -1, QImage()}; // the bitmap being made; no client: none
  QSize makingSize_;
  bool running_ = false;
  const void* runningClient_ = nullptr;
  Request runningRequest_;
  bool openingAhead_ = false;
  DDDoc openedAhead_ = nullptr;
  struct AheadGeometry {
    std::string stamp; // the file's identity, size and time when read
    std::vector<_t_DDPageGeometry> pages;
  };
  AheadGeometry aheadGeometry_;
  bool workerAlive_ = false;
  bool stopping_ = false;
  std::thread worker_;
  // Makes a request's blank bitmap while the worker records its list.
  std::condition_variable makerWake_;
  Request makerRequest_;
  bool makerBusy_ = false;
  bool makerAlive_ = false;
  std::thread maker_;
};
