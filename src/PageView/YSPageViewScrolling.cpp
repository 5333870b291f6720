// Scrolling commands (screens, lines, ends, next page with the full-screen
// wrap) and the hand tool's auto-scroll.
#include "PageView/YSPageView.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefs.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSAutoScrollSpeed.h"
#include "PageView/YSPageLayout.h"

#include <QTimer>

#include <cmath>

namespace {

constexpr int32_t kPrefFullScreenLoop = 30;

} // namespace

void YSPageView::scrollPoint(QPointF point)
{
  // The origin is clamped before the layout sees it and again after, because adjustScroll may
  // return a rectangle whose origin lies outside the scrollable range.
  QRectF proposed(clampOrigin(point), QSizeF(viewport()->size()));
  if (pageLayout_)
    proposed = pageLayout_->adjustScroll(proposed);
  applyOffset(clampOrigin(proposed.topLeft()));
}

QRectF YSPageView::adjustScroll(const QRectF& proposed)
{
  // With no layout the result is an empty rectangle, not the proposed one, so a caller must not
  // take it as a position to scroll to.
  return pageLayout_ ? pageLayout_->adjustScroll(proposed) : QRectF();
}

void YSPageView::onScroll()
{
  if (pageLayout_ && doc_)
    pageLayout_->onScroll();
  if (doc_)
    doc_->delayRecordingViewHistory();
  emit scrolled();
}

void YSPageView::onSize()
{
  if (pageLayout_ && doc_)
    pageLayout_->onSize();
}

void YSPageView::scrollPage(bool up)
{
  const QRectF v = clientRect();
  // One screen less a tenth of a point, so the screens overlap.
  scrollPoint({v.x(), up ? v.y() - v.height() + 0.1 : v.y() + v.height() - 0.1});
}

void YSPageView::scrollLineHori(bool left)
{
  const QRectF v = clientRect();
  scrollPoint({left ? v.x() - kLineScroll : v.x() + kLineScroll, v.y()});
}

void YSPageView::scrollLineVert(bool up)
{
  const QRectF v = clientRect();
  scrollPoint({v.x(), up ? v.y() - kLineScroll : v.y() + kLineScroll});
}

bool YSPageView::scrollToBeginningOfDocument()
{
  const QRectF v = clientRect();
  // False means the view was already at the top and nothing moved; the page commands below use
  // that answer to decide whether to wrap.
  if (v.y() == 0)
    return false;
  scrollPoint({v.x(), 0});
  return true;
}

bool YSPageView::scrollToEndOfDocument()
{
  const QRectF v = clientRect();
  // Both sides are rounded since layout sizes can be fractional: a bottom of 799.6 and a height of
  // 800.2 both give 800 and count as the end.
  if (std::round(v.bottom()) == std::round(frame_.height()))
    return false;
  // The full height lies past the last usable origin; the clamping in scrollPoint has to bring it
  // back.
  scrollPoint({v.x(), frame_.height()});
  return true;
}

// Moves by a screen, not a page, as long as a neighbouring page exists or the view is not in full
// screen. Only at the first or last page in full screen does it go to the document's edge and then
// wrap.
void YSPageView::scrollToNextPage(bool previous)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  const int16_t mode = layout->getMode();
  // Modes 3 to 6 advance by two pages. With currentPage 8 of 10, the target is 10, which is out of
  // range, so full screen takes the edge handling below.
  const int64_t step = mode >= 3 && mode <= 6 ? 2 : 1;
  const int64_t target = layout->currentPage + (previous ? -step : step);
  const bool fullScreen = isDoingFullScreen() || DVAppDoingFullScreen();
  if ((target >= 0 && target < layout->numPages()) || !fullScreen) {
    scrollPage(previous);
    return;
  }
  // The first command at the limit only moves to the edge; wrapping waits for another one given
  // when already there.
  if (previous ? scrollToBeginningOfDocument() : scrollToEndOfDocument())
    return;
  if (DVAppGetPreference(kPrefFullScreenLoop) == 0)
    return;
  if (previous) {
    DVPageViewGoTo(handle(), int32_t(layout->numPages() - 1));
    // Going backwards enters the last page from its bottom, so that the next step up continues in
    // reading order.
    scrollToEndOfDocument();
  } else {
    DVPageViewGoTo(handle(), 0);
  }
}

void YSPageView::scrollToNextPDFPage(bool previous)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  const int16_t mode = layout->getMode();
  const int64_t step = mode >= 3 && mode <= 6 ? 2 : 1;
  const int64_t target = layout->currentPage + (previous ? -step : step);
  // Unlike scrollToNextPage, this jumps straight to the target page and tests only the
  // application's full-screen state, not the view's own.
  if ((target >= 0 && target < layout->numPages()) || !DVAppDoingFullScreen()) {
    DVPageViewGoTo(handle(), int32_t(target));
    return;
  }
  if (previous ? scrollToBeginningOfDocument() : scrollToEndOfDocument())
    return;
  if (DVAppGetPreference(kPrefFullScreenLoop) == 0)
    return;
  if (previous) {
    DVPageViewGoTo(handle(), int32_t(layout->numPages() - 1));
    scrollToEndOfDocument();
  } else {
    DVPageViewGoTo(handle(), 0);
  }
}

void YSPageView::startScrollTimer()
{
  // A running timer is kept, so repeated calls do not restart it. The interval is read only here,
  // in seconds, and turned into milliseconds: 0.02 becomes 20.
  if (!scrollTimer_) {
    scrollTimer_ = new QTimer(this);
    scrollTimer_->setTimerType(Qt::PreciseTimer);
    connect(scrollTimer_, &QTimer::timeout, this, &YSPageView::scrollTimerMethod);
    scrollTimer_->start(int(std::lround(GetAutoScrollInterval() * 1000)));
  }
  bHandScrolling = true;
}

void YSPageView::killScrollTimer()
{
  killTimer(scrollTimer_);
  // The flag limits the redraw to the end of an actual scroll; calling this again while idle
  // redraws nothing.
  if (bHandScrolling) {
    bHandScrolling = false;
    // Leaving the smooth operation: the renderer redraws what it drew fast.
    redrawBlurryRects();
  }
}

void YSPageView::scrollTimerMethod()
{
  const QRectF v = clientRect();
  // The step is read at every tick, so a new value applies during a running scroll, unlike the
  // interval.
  const double step = GetAutoScrollStep();
  if (bHandScrollDown) {
    // Reaching the end stops the timer from within its own tick, using the same rounded comparison
    // as scrollToEndOfDocument.
    if (std::round(v.bottom()) == std::round(frame_.height())) {
      killScrollTimer();
      return;
    }
    scrollPoint({v.x(), v.y() + step});
  } else {
    if (v.top() == 0) {
      killScrollTimer();
      return;
    }
    scrollPoint({v.x(), v.y() - step});
  }
}
