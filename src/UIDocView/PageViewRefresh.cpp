/*
 * Gathers page views across documents, then has them redraw, refresh their rulers or recompute
 * their layout. DVAppEnumDocs() calls collect() for the documents, and collect() fills the Walk
 * passed as client data. The update functions act on the finished list, after the enumeration has
 * ended.
 */
#include "UIDocView/PageViewRefresh.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDraw.h"
#include "Document/YSDoc.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

namespace {

struct Walk {
  bool gridOnly;
  std::vector<DVPageView> views;
};

// Goes on after every document.
DUBool collect(DVDoc doc, void* clientData)
{
  Walk& walk = *static_cast<Walk*>(clientData);
  if (walk.gridOnly) {
    const YSDoc* document = YSDoc::fromDVDoc(doc);
    // For a grid refresh, a document without a YSDoc or with its grid off adds no views.
    if (!document || !document->isShowGrid())
      return 1;
  }
  const int64_t count = DVDocGetNumPageViews(doc);
  for (int64_t i = 0; i < count; ++i) {
    if (DVPageView view = DVDocGetNthPageView(doc, i))
      walk.views.push_back(view);
  }
  return 1;
}

} // namespace

std::vector<DVPageView> PageViewsToRefresh(bool gridOnly)
{
  Walk walk{gridOnly, {}};
  DVAppEnumDocs(&collect, &walk);
  return walk.views;
}

void UpdateAllPageView()
{
  for (DVPageView view : PageViewsToRefresh(false))
    DVPageViewInvalidateRect(view, nullptr);
}

void UpdateAllPageViewGrid()
{
  for (DVPageView view : PageViewsToRefresh(true))
    DVPageViewInvalidateRect(view, nullptr);
}

void UpdateAllRulerView()
{
  for (DVPageView view : PageViewsToRefresh(false)) {
    if (YSPageView* pageView = YSPageView::fromHandle(view))
      pageView->invalidateRuler();
  }
}

void CalcLayoutAllPageView()
{
  for (DVPageView view : PageViewsToRefresh(false)) {
    YSPageView* pageView = YSPageView::fromHandle(view);
    // Views without a YSPageView or a layout are passed over.
    if (pageView && pageView->getPageLayout())
      pageView->getPageLayout()->calcLayoutByPreference();
  }
}
