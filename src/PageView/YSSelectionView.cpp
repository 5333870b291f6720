/*
 * Draws the document's selection by letting its selection server highlight one page at a time.
 * drawRect makes each page that meets the dirty rectangle the layout's logical page before the
 * call, and puts the old logical page back after the loop. A raise is caught per page, so the
 * restore is still reached. gettingSelection creates or drops the overlay according to whether the
 * server can highlight, and losingSelection drops it.
 */
#include "PageView/YSSelectionView.h"

#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

#include <folvane/errors.h>

YSSelectionView::YSSelectionView(YSPageView* pageView) : YSOverlayView(pageView) {}

void YSSelectionView::drawRect(const QRectF& dirty)
{
  YSPageView* view = pageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  if (!layout || !view->getDoc())
    return;
  const DVDoc doc = view->getDoc()->dvDoc();
  const DUAtom type = DVDocGetSelectionType(doc);
  _t_DVDocSelectionServer* server =
      type == static_cast<DUAtom>(-1) ? nullptr : DVDocGetSelectionServerByType(type);
  if (!server)
    return;
  void* data = DVDocGetSelection(doc);
  const DVPageView handle = DVPageViewFromImpl(view);

  const int64_t logical = layout->getLogicalPageNum();
  int64_t first = -1, last = -1;
  view->getPageRangeForRect(dirty, &first, &last);
  // A first page of -1 stands for no page and ends the loop at once.
  for (int64_t page = first; page >= 0 && page <= last; ++page) {
    if (!layout->getPageGrayRect(page).intersects(dirty))
      continue;
    layout->setLogicalPageNum(page);
    // An error ends this page's drawing only.
    DURING
    if (server->HighlightSelectionEx)
      server->HighlightSelectionEx(doc, handle, data);
    else if (server->HighlightSelection)
      server->HighlightSelection(doc, data);
    HANDLER
    END_HANDLER
  }
  layout->setLogicalPageNum(logical);
}

// The overlay spans the page view and is made anew only when there is
// none; a server without highlight procedures draws nothing in it.
void YSPageView::gettingSelection(const _t_DVDocSelectionServer* server)
{
  if (!server || (!server->HighlightSelectionEx && !server->HighlightSelection)) {
    setSelectionView(nullptr);
    return;
  }
  if (!selectionView_)
    setSelectionView(new YSSelectionView(this));
  // Done for a kept overlay too, as the viewport may have changed size since.
  selectionView_->setGeometry(viewport()->rect());
  selectionView_->update();
}

void YSPageView::losingSelection()
{
  setSelectionView(nullptr);
}
