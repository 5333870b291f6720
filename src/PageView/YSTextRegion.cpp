/*
 * Keeps one text path, keyed by page view and logical page, and rebuilds it when regionFor is
 * asked for another key. The procedures installed by the first shared() call clear it outright,
 * for one view or for one document. Whatever else changes the path must reach clear() as well,
 * since the key does not show it.
 */
#include "PageView/YSTextRegion.h"

#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewText.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageText.h"
#include "PageView/YSPageView.h"

namespace {

DDDoc pdDocOf(DVPageView view)
{
  const DVDoc doc = view ? DVPageViewGetDVDoc(view) : nullptr;
  return doc ? DVDocGetDDDoc(doc) : nullptr;
}

const DVTextRegionCacheProcs kProcs = {
    [] { YSTextRegion::shared().clear(); },
    [](DVPageView view) {
      YSTextRegion& cache = YSTextRegion::shared();
      if (cache.pageView && cache.pageView == view)
        cache.clear();
    },
    [](DDDoc doc) {
      YSTextRegion& cache = YSTextRegion::shared();
      if (cache.pageView && pdDocOf(cache.pageView) == doc)
        cache.clear();
    },
};

} // namespace

YSTextRegion& YSTextRegion::shared()
{
  static YSTextRegion* cache = [] {
    DVInstallTextRegionCache(&kProcs);
    return new YSTextRegion;
  }();
  return *cache;
}

void YSTextRegion::clear()
{
  pageView = nullptr;
  pageNum = -1;
  rgn = QPainterPath();
}

const QPainterPath& YSTextRegion::regionFor(YSPageText& text)
{
  YSPageView* view = text.getPageView();
  YSPageLayout* layout = text.layout();
  if (!view || !layout) {
    // Clearing gives the caller an empty path and not one left from an earlier page.
    clear();
    return rgn;
  }
  const auto page = int32_t(layout->getLogicalPageNum());
  if (pageView != view->handle() || pageNum != page) {
    clear();
    text.acquirePageQuad(page);
    pageView = view->handle();
    pageNum = page;
    rgn = text.getTextRegion();
  }
  return rgn;
}
