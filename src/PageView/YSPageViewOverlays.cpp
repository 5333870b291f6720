// Overlay views on the page view: tracking, selection, guides and the
// assistant views of plug-ins; and the page ranges they draw.
#include "PageView/YSPageView.h"

#include "PageView/YSAssistantView.h"
#include "PageView/YSGuideView.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSSelectionView.h"
#include "PageView/YSTrackView.h"

void* YSPageView::addAssistantView(DVAssistantViewDrawProc proc, void* data)
{
  if (!proc)
    return nullptr;
  auto* view = new YSAssistantView(this);
  view->setProc(proc);
  view->setData(data);
  // stackUnder() works only between widgets of one parent, so the selection view is used as the
  // anchor only while it sits in the viewport. A child added to a parent that is already visible
  // stays hidden until show().
  if (selectionView_ && selectionView_->parentWidget() == viewport()) {
    view->stackUnder(selectionView_);
    view->show();
  } else {
    addSubviewBelowPopupView(view);
  }
  assistantViews_.append(view);
  return view;
}

void YSPageView::removeAssistantView(void* view)
{
  auto* assistant = static_cast<YSAssistantView*>(view);
  // The list decides whether the handle is still known, before anything is read through it; an
  // unknown or already removed view is ignored.
  if (!assistant || !assistantViews_.removeOne(assistant))
    return;
  delete assistant;
}

void YSPageView::drawAssistantView(void* view, const QRectF* dirtyRect)
{
  auto* assistant = static_cast<YSAssistantView*>(view);
  if (!assistant || !assistantViews_.contains(assistant))
    return;
  // The rectangle shares the coordinates of clientRect(), so its origin is taken off: with the
  // client at (100, 250), a corner at (120, 300) becomes (20, 50). Rounding outwards keeps partly
  // covered pixels in the repaint.
  if (dirtyRect)
    assistant->repaint(dirtyRect->translated(-clientRect().topLeft()).toAlignedRect());
  else
    assistant->repaint();
}

void YSPageView::setSelectionView(YSSelectionView* view)
{
  // Without this check, setting the same view again would delete it and then keep the dead
  // pointer.
  if (selectionView_ == view)
    return;
  delete selectionView_;
  selectionView_ = view;
  // Below the note windows and the tracking overlay.
  if (view)
    addSubviewBelowPopupView(view);
}

void YSPageView::setGuideView(YSGuideView* view)
{
  if (guideView_ == view)
    return;
  delete guideView_;
  guideView_ = view;
  // Below the note windows and the tracking overlay.
  if (view)
    addSubviewBelowPopupView(view);
}

void YSPageView::trackingBegin(DVPageViewTrackingProc proc, void* data)
{
  // One overlay serves every tracking: beginning again before trackingEnd() replaces the procedure
  // and data in place.
  if (!trackView_)
    trackView_ = new YSTrackView(this);
  trackView_->setProc(proc);
  trackView_->setData(data);
  // The tracking overlay stays above everything.
  trackView_->raise();
  trackView_->show();
}

void YSPageView::trackingDraw(const QRectF* rect)
{
  if (!trackView_)
    return;
  if (rect)
    trackView_->repaint(rect->translated(-clientRect().topLeft()).toAlignedRect());
  else
    trackView_->repaint();
}

void YSPageView::trackingEnd()
{
  delete trackView_;
  // The other tracking methods take a non-null pointer to mean that tracking is on.
  trackView_ = nullptr;
}

bool YSPageView::isTracking(DVPageViewTrackingProc proc, void* data) const
{
  return trackView_ && trackView_->proc() == proc && trackView_->data() == data;
}

void YSPageView::getPageRangeForRect(const QRectF& rect, int64_t* first, int64_t* last) const
{
  // Nothing is written on this path, so callers must set their own starting values.
  if (!first || !last || !pageLayout_)
    return;
  const YSPageLayout& layout = *pageLayout_;
  int64_t from = 0, to = layout.numPages() - 1;
  if (layout.isPageMode()) {
    from = layout.firstVisiblePage;
    to = layout.lastVisiblePage;
  }
  *first = from;
  *last = to;
  // Scanning from both ends finds the outermost pages that meet the rectangle: if pages 3 to 5 of
  // 0 to 9 do, this loop stops at 3 and the next at 5. If none does, the whole range set above
  // stands; with no pages that is 0 to -1, which is empty.
  for (int64_t i = from; i <= to; ++i)
    if (layout.getPageGrayRect(i).intersects(rect)) {
      *first = i;
      break;
    }
  for (int64_t i = to; i >= from; --i)
    if (layout.getPageGrayRect(i).intersects(rect)) {
      *last = i;
      break;
    }
}

void YSPageView::getContentPreparedPages(int64_t* first, int64_t* last) const
{
  // What the view prepares is its visible area.
  getPageRangeForRect(clientRect(), first, last);
}

QImage YSPageView::renderToImage()
{
  // grab() paints the widget before it returns, so the flag covers exactly that painting.
  bExporting_ = true;
  const QImage image = grab().toImage();
  bExporting_ = false;
  return image;
}
