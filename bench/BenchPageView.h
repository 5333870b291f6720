// A real page view for the scrolling benchmarks: an engine document seen as
// the view's document, a view that records the time of every paint call,
// and waiting until the visible pages are sharp.
#pragma once

#include "BenchClock.h"

#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

#include <QCoreApplication>
#include <QTimer>

#include <vector>

namespace {

class BenchPageDoc : public YSPageViewDoc {
public:
  explicit BenchPageDoc(DDDoc doc) : doc_(doc) {}
  DVDoc dvDoc() const override { return reinterpret_cast<DVDoc>(const_cast<BenchPageDoc*>(this)); }
  DDDoc pdDoc() const override { return doc_; }

private:
  DDDoc doc_;
};

// Records every paint call's duration.
class BenchView : public YSPageView {
public:
  using YSPageView::YSPageView;
  std::vector<double> paintMs;

protected:
  void drawRect(QPainter& painter, const QRectF& dirty) override
  {
    YSPageView::drawRect(painter, dirty);
    paintMs.push_back(lastPaintDuration() * 1000);
  }
};

// Shows the view at w x h on the document, continuous pages at 100 %,
// scrolled to the top; the first paint is asked for.
inline void showAtTop(YSPageView& view, BenchPageDoc& doc, int w, int h)
{
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.resize(w, h);
  view.show();
  view.viewDidLoad(&doc, nullptr);
  YSPageLayout& l = *view.getPageLayout();
  l.layoutMode = 2;
  l.zoomType = 0;
  l.zoom = 1.0;
  l.calcLayout();
  view.setClientRect(QRectF(0, 0, 1, 1));
  l.recalcVisiblePage();
  view.viewport()->update();
}

// Drawn from a sharp image of the view's own or, when the view keeps none,
// of the shared cache (a page rendered ahead is painted from there), and
// not queued.
inline bool pageSharp(YSPageView& view, int64_t page)
{
  const YSPageDrawCache* cache = view.findDrawCache(page);
  if (cache ? cache->pageImage.isNull() || cache->isBlurry
            : view.getPageLayout()->findCache(page).isNull())
    return false;
  for (const auto& entry : view.dirtyPages())
    if (entry->pageNum == page)
      return false;
  return true;
}

inline bool visibleSharp(YSPageView& view)
{
  const YSPageLayout& l = *view.getPageLayout();
  for (int64_t p = l.firstVisiblePage; p <= l.lastVisiblePage; ++p)
    if (!pageSharp(view, p))
      return false;
  return true;
}

// Lets the event loop run deferred deletions and what was queued.
inline void runDeferredDeletions()
{
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// Runs the event loop (timers, paints) until the condition holds.
template <class Pred> bool runUntil(Pred pred, double timeoutMs = 20000)
{
  QTimer keepAwake;
  keepAwake.start(1);
  const auto start = Clock::now();
  while (!pred()) {
    if (msSince(start) > timeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // The paint that shows it.
  QCoreApplication::processEvents();
  return true;
}

} // namespace
