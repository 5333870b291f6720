#include "PageView/YSPageCacheMgr.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"

#include <folvane/dd.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <cstdlib>
#include <limits>

YSPageCacheMgr& YSPageCacheMgr::shared()
{
  static YSPageCacheMgr* instance = [] {
    auto* mgr = new YSPageCacheMgr;
    mgr->registerNotifications();
    return mgr;
  }();
  return *instance;
}

void YSPageCacheMgr::registerNotifications()
{
  DVAppRegisterNotification(NTF_DDDocDidClose, gExtensionID, reinterpret_cast<void*>(&docDidClose),
                            nullptr);
  DVAppRegisterNotification(NTF_DDDocDidChangePages, gExtensionID,
                            reinterpret_cast<void*>(&docDidChangePages), nullptr);
  DVAppRegisterNotification(NTF_DDPageContentsDidChange, gExtensionID,
                            reinterpret_cast<void*>(&pageContentsDidChange), nullptr);
  DVAppRegisterNotification(NTF_DDPageContentsDidChangeEx, gExtensionID,
                            reinterpret_cast<void*>(&pageContentsDidChangeEx), nullptr);
}

double YSPageCacheMgr::GetImageSize(const QImage& image)
{
  return image.isNull() ? 0.0 : double(image.width()) * image.height() * 4.0;
}

void YSPageCacheMgr::removeAt(size_t index)
{
  size_ -= GetImageSize(caches_[index].image);
  caches_.erase(caches_.begin() + static_cast<std::ptrdiff_t>(index));
  if (caches_.empty())
    size_ = 0;
}

template <class Pred> void YSPageCacheMgr::removeIf(Pred pred)
{
  for (size_t i = caches_.size(); i-- > 0;)
    if (pred(caches_[i]))
      removeAt(i);
}

void YSPageCacheMgr::clear()
{
  caches_.clear();
  size_ = 0;
}

void YSPageCacheMgr::clear(DDDoc doc)
{
  removeIf([&](const YSPageCache& c) { return c.pdDoc == doc; });
}

void YSPageCacheMgr::clear(DDDoc doc, int64_t pageNum)
{
  removeIf([&](const YSPageCache& c) { return c.pdDoc == doc && c.pageNum == pageNum; });
}

void YSPageCacheMgr::clear(DDDoc doc, int64_t fromPage, int64_t toPage)
{
  removeIf([&](const YSPageCache& c) {
    return c.pdDoc == doc && c.pageNum >= fromPage && c.pageNum <= toPage;
  });
}

void YSPageCacheMgr::clearDirty(DDDoc doc, int64_t pageNum)
{
  removeIf([&](const YSPageCache& c) { return c.pdDoc == doc && c.pageNum == pageNum && c.dirty; });
}

void YSPageCacheMgr::invalidate(DDDoc doc, int64_t pageNum)
{
  for (YSPageCache& c : caches_)
    if (c.pdDoc == doc && c.pageNum == pageNum)
      c.dirty = true;
}

void YSPageCacheMgr::addCache(const QImage& image, DDDoc doc, int64_t pageNum, int16_t rotate)
{
  if (image.isNull())
    return;
  clearDirty(doc, pageNum);
  const double cost = GetImageSize(image);
  // Stale images go first, oldest first; then the oldest of the rest.
  for (size_t i = 0; size_ + cost > budget_ && i < caches_.size();) {
    if (caches_[i].dirty)
      removeAt(i);
    else
      ++i;
  }
  while (size_ + cost > budget_ && !caches_.empty())
    removeAt(0);
  YSPageCache entry;
  entry.dirty = false;
  entry.rotate = rotate;
  entry.pdDoc = doc;
  entry.pageNum = pageNum;
  entry.image = image;
  caches_.push_back(std::move(entry));
  size_ += cost;
}

QImage YSPageCacheMgr::findCache(DDDoc doc, int64_t pageNum, int width, int height,
                                 int16_t rotate) const
{
  for (const YSPageCache& c : caches_)
    if (c.pdDoc == doc && c.pageNum == pageNum && c.rotate == rotate && c.image.width() == width &&
        c.image.height() == height)
      return c.dirty ? QImage() : c.image;
  return QImage();
}

QImage YSPageCacheMgr::findCache(DDDoc doc, int64_t pageNum, int width, int height, int16_t rotate,
                                 bool includeDirty, bool* isValid) const
{
  if (isValid)
    *isValid = false;
  const YSPageCache* nearest = nullptr;
  long best = std::numeric_limits<long>::max();
  for (const YSPageCache& c : caches_) {
    if (c.pdDoc != doc || c.pageNum != pageNum || c.rotate != rotate || (c.dirty && !includeDirty))
      continue;
    if (c.image.width() == width && c.image.height() == height) {
      if (isValid)
        *isValid = !c.dirty;
      return c.image;
    }
    const long distance =
        std::labs(long(c.image.width()) - width) + std::labs(long(c.image.height()) - height);
    if (distance < best) {
      best = distance;
      nearest = &c;
    }
  }
  return nearest ? nearest->image : QImage();
}

void YSPageCacheMgr::docDidClose(DDDoc doc, void*)
{
  shared().clear(doc);
}

void YSPageCacheMgr::docDidChangePages(DDDoc doc, uint16_t op, int32_t from, int32_t to,
                                       DUErrorCode, void*)
{
  if (op == 4 || op == 5 || op == 10)
    shared().clear(doc, from, to);
  else
    shared().clear(doc);
}

void YSPageCacheMgr::pageContentsDidChange(DDPage page, void*)
{
  DDDoc doc = nullptr;
  int32_t number = -1;
  if (CallInEngineFrame([&] {
        doc = DDPageGetDoc(page);
        number = DDPageGetNumber(page);
      }))
    shared().invalidate(doc, number);
}

void YSPageCacheMgr::pageContentsDidChangeEx(DDPage page, DUBool, void*)
{
  pageContentsDidChange(page, nullptr);
}
