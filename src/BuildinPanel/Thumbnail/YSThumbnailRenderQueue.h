// Background rendering of thumbnails: a queue of pages rendered one at a
// time through the engine's interval renderer on a repeating 0.2 s timer,
// in slices of 100 ms with about 0.1 s of work a tick, lowest page first,
// so that a long document never blocks the main thread.
#pragma once

#include <folvane/types.h>

#include <QImage>
#include <QObject>
#include <QSize>

#include <concepts>
#include <cstdint>
#include <vector>

class QTimer;
class YSRenderClock;
class YSPageRenderEngine;

class YSThumbnailRenderHost {
public:
  virtual ~YSThumbnailRenderHost() = default;
  virtual DDDoc renderDoc() const = 0;
  // The bitmap size in pixels of a page; empty for none.
  virtual QSize bitmapSize(int32_t page) const = 0;
  // The rotation shown: page view plus page, modulo 360.
  virtual int16_t renderRotation(int32_t page) const = 0;
  // A render ended; dirty when it stopped before completing.
  virtual void rendered(int32_t page, const QImage& image, bool dirty) = 0;
};

class YSThumbnailRenderQueue : public QObject {
  Q_OBJECT
public:
  static constexpr int kTimerMs = 200;
  static constexpr int32_t kSliceMs = 100;
  static constexpr double kTickBudget = 0.1;

  explicit YSThumbnailRenderQueue(YSThumbnailRenderHost* host, QObject* parent = nullptr);
  ~YSThumbnailRenderQueue() override;

  // Replaced in tests; null restores the steady clock and the engine.
  void setClock(YSRenderClock* clock);
  void setEngine(YSPageRenderEngine* engine);

  // Inserts in ascending order; a queued page is ignored.
  void addDirtyPage(int32_t page);
  const std::vector<int32_t>& dirtyPages() const { return dirtyPages_; }
  bool rendering() const { return handle_ != nullptr; }
  bool timerRunning() const;

  // Starts the repeating timer when work is queued and none runs, and
  // runs one tick at once.
  void startDrawThumbTimer();
  void killDrawThumbTimer();
  // One tick of work.
  void drawThumb();
  // Ends the render in progress and empties the queue; answers the pages
  // dropped.
  std::vector<int32_t> cancelDrawThumb();
  // Drops the queued pages that keep answers false for, last first, and
  // answers them.
  template <std::predicate<int32_t> Keep> std::vector<int32_t> cancelDrawThumbOutOf(Keep&& keep)
  {
    std::vector<int32_t> dropped;
    for (size_t i = dirtyPages_.size(); i-- > 0;)
      if (!keep(dirtyPages_[i]))
        dropped.push_back(dropQueued(i));
    if (dirtyPages_.empty())
      killDrawThumbTimer();
    return dropped;
  }

private:
  // Takes the queued page at index out of the queue, ending its render
  // when it is the one in progress.
  int32_t dropQueued(size_t index);
  void endRender(int16_t status);
  bool beginRender(int32_t page);
  void finish(int32_t page, int16_t status);

  YSThumbnailRenderHost* host_;
  YSRenderClock* clock_;
  YSPageRenderEngine* engine_;
  std::vector<int32_t> dirtyPages_;
  QTimer* drawTimer_ = nullptr;
  void* handle_ = nullptr;
  QImage ripContext_;
};

// The matrix that maps the page's crop box, turned by rotation, onto a
// width x height bitmap (y up from its bottom-left corner); false for a
// negative page, an empty bitmap or a page without area.
bool GetThumbDrawMatrix(DDPage page, int16_t rotation, int width, int height,
                        _t_DURealMatrix* matrix);
