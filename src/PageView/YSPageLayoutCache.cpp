// The layout's calls into the shared page-image cache: the key of page p is
// (document, p, pixel size at the backing scale, view + page rotation).
#include "PageView/YSPageLayout.h"

#include "PageView/YSPageCacheMgr.h"

#include <QImage>

#include <cmath>

QSize YSPageLayout::pageBitmapSize(int64_t page) const
{
  const QRectF r = getPageRect(page);
  const double s = scaleFactor();
  return QSize(int(std::floor(r.width() * s)), int(std::floor(r.height() * s)));
}

void YSPageLayout::addCache(int64_t page, const QImage& image)
{
  // Eviction keeps the images nearest to what each layout shows.
  YSPageCacheMgr& cache = YSPageCacheMgr::shared();
  cache.setViewRange(this, pdDoc_, firstVisiblePage, lastVisiblePage);
  cache.addCache(image, pdDoc_, page, getPageRotate(page));
}

void YSPageLayout::addPreview(int64_t page, const QImage& preview)
{
  YSPageCacheMgr& cache = YSPageCacheMgr::shared();
  cache.setViewRange(this, pdDoc_, firstVisiblePage, lastVisiblePage);
  cache.addPreview(preview, pdDoc_, page, getPageRotate(page));
}

void YSPageLayout::leaveCache()
{
  // A layout that never added an image leaves no trace, and must not make
  // the shared cache (it may be going away at the end of the process).
  if (YSPageCacheMgr* cache = YSPageCacheMgr::sharedIfMade())
    cache->removeView(this);
}

QImage YSPageLayout::findCache(int64_t page) const
{
  const QSize size = pageBitmapSize(page);
  return YSPageCacheMgr::shared().findCache(pdDoc_, page, size.width(), size.height(),
                                            getPageRotate(page));
}

QImage YSPageLayout::findCache(int64_t page, bool* isValid) const
{
  return findCache(page, true, isValid);
}

QImage YSPageLayout::findCache(int64_t page, bool includeDirty, bool* isValid) const
{
  const QSize size = pageBitmapSize(page);
  return YSPageCacheMgr::shared().findCache(pdDoc_, page, size.width(), size.height(),
                                            getPageRotate(page), includeDirty, isValid);
}

void YSPageLayout::clearCache(int64_t page)
{
  YSPageCacheMgr::shared().clear(pdDoc_, page);
}

void YSPageLayout::clearCache()
{
  YSPageCacheMgr::shared().clear(pdDoc_);
}
