/*
 * Blinks the text caret over the page. showCaret creates the overlay and the timer or tears both
 * down; each tick flips bCaretVisible and asks the overlay to repaint, and the overlay's drawRect
 * calls back into drawCaret, which draws a line between the caret's two end points. The state
 * lives in the page view, so the overlay itself decides nothing.
 */
#include "PageView/YSCaretView.h"

#include "Common/YSTimerSource.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageText.h"
#include "PageView/YSPageView.h"
#include "PageView/YSTrackView.h"

#include <QPainter>

YSCaretView::YSCaretView(YSPageView* pageView) : YSOverlayView(pageView) {}

void YSCaretView::drawRect(const QRectF&)
{
  QPainter* painter = YSCurrentPainter();
  if (YSPageView* view = pageView(); view && painter)
    view->drawCaret(*painter);
}

DVPageTextImpl* YSPageView::pageText() const
{
  return pageText_.get();
}

void YSPageView::addSubviewBelowPopupView(QWidget* view)
{
  if (!view)
    return;
  QWidget* host = viewport();
  if (view->parentWidget() != host)
    view->setParent(host);
  // Sibling widgets are listed bottom to top, so going under the first popup found keeps the view
  // below the others too.
  for (QObject* child : host->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && widget != view && widget->inherits("YPopupAnnotView")) {
      view->stackUnder(widget);
      view->show();
      return;
    }
  }
  view->raise();
  // The tracking overlay stays above everything.
  if (trackView())
    static_cast<QWidget*>(trackView())->raise();
  view->show();
}

void YSPageView::showCaret(bool show)
{
  if (!show) {
    killCaretTimer();
    delete caretView_;
    caretView_ = nullptr;
    return;
  }
  if (!pageText_ || !pageText_->isCaretValid())
    return;
  if (!caretView_)
    caretView_ = new YSCaretView(this);
  // Done on each call, also when the caret is already up, so the overlay follows the viewport's
  // current size.
  caretView_->setGeometry(viewport()->rect());
  if (!caretView_->isVisible())
    addSubviewBelowPopupView(caretView_);
  startCaretTimer();
}

void YSPageView::startCaretTimer()
{
  if (!caretTimer_)
    caretTimer_ = YSStartTimer(YSCaretView::kBlinkInterval, true, [this] { caretTimerMethod(); });
  // Shown at once: the blink phase starts again.
  bCaretVisible = false;
  // The flag was just cleared, so this call turns it to true and paints without waiting for the
  // first tick.
  caretTimerMethod();
}

void YSPageView::killCaretTimer()
{
  caretTimer_.reset();
}

void YSPageView::caretTimerMethod()
{
  if (!caretView_)
    return;
  bCaretVisible = !bCaretVisible;
  caretView_->update();
}

void YSPageView::drawCaret(QPainter& painter)
{
  if (!bCaretVisible || !pageText_ || isExporting())
    return;
  _t_DUFixedPoint start{}, end{};
  pageText_->getCaretPos(&start, &end);
  const int32_t page = pageText_->getCaretPage();
  YSPageLayout* layout = getPageLayout();
  if (!layout || page < 0)
    return;
  painter.save();
  painter.setPen(QPen(Qt::black, 1.0));
  painter.drawLine(layout->pointToView(start, page), layout->pointToView(end, page));
  painter.restore();
}
