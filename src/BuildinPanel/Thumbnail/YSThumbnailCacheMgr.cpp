#include "BuildinPanel/Thumbnail/YSThumbnailCacheMgr.h"

#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVApp.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

namespace {

YSThumbnailCacheMgr* gShared = nullptr;

void didClose(DDDoc doc, void*)
{
  gShared->clear(doc);
}

void didChangePages(DDDoc doc, uint16_t op, int32_t first, int32_t last, DUErrorCode, void*)
{
  // Box changes keep the page numbers: only the pages named go.
  if (op == DD_PAGE_OP_ROTATION || op == DD_PAGE_OP_CROP_BOX || op == DD_PAGE_OP_OTHER_BOXES)
    gShared->clear(doc, first, last);
  else
    gShared->clear(doc);
}

void invalidatePage(DDPage page)
{
  DDDoc doc = nullptr;
  int32_t number = -1;
  if (CallInEngineFrame([&] {
        doc = DDPageGetDoc(page);
        number = DDPageGetNumber(page);
      }) &&
      doc)
    gShared->invalidate(doc, number);
}

void contentsDidChange(DDPage page, void*)
{
  invalidatePage(page);
}

void contentsDidChangeEx(DDPage page, DUBool, void*)
{
  invalidatePage(page);
}

void didAddAnnot(DDPage page, DDAnnot, DUErrorCode, void*)
{
  invalidatePage(page);
}

void willRemoveAnnot(DDPage page, int32_t, void*)
{
  invalidatePage(page);
}

void annotDidChange(DDAnnot annot, DUAtom key, DUErrorCode error, void*)
{
  // Only a new appearance or a moved annotation changes what a thumbnail
  // shows.
  if (error != 0 || (key != DUAtomFromString("AP") && key != DUAtomFromString("Rect")))
    return;
  const int32_t page = YuAnnotGetPage(annot);
  if (page >= 0)
    gShared->invalidate(YuAnnotGetDoc(annot), page);
}

template <class Proc> void listen(int32_t index, Proc proc)
{
  DVAppRegisterNotification(index, gExtensionID, reinterpret_cast<void*>(proc), nullptr);
}

} // namespace

YSThumbnailCacheMgr::YSThumbnailCacheMgr() : store_(kBudget) {}

YSThumbnailCacheMgr& YSThumbnailCacheMgr::shared()
{
  static YSThumbnailCacheMgr* cache = [] {
    gShared = new YSThumbnailCacheMgr;
    listen(NTF_DDDocDidClose, &didClose);
    listen(NTF_DDDocDidChangePages, &didChangePages);
    listen(NTF_DDPageContentsDidChange, &contentsDidChange);
    listen(NTF_DDPageContentsDidChangeEx, &contentsDidChangeEx);
    listen(NTF_DDPageDidAddAnnot, &didAddAnnot);
    listen(NTF_DDPageWillRemoveAnnot, &willRemoveAnnot);
    listen(NTF_DDAnnotDidChange, &annotDidChange);
    return gShared;
  }();
  return *cache;
}

void YSThumbnailCacheMgr::addCache(const QImage& image, DDDoc doc, int64_t pageNum, int16_t rotate,
                                   bool dirty)
{
  if (image.isNull())
    return;
  store_.addCache(image, doc, pageNum, rotate);
  if (!dirty)
    return;
  // The new entry is the newest; only it turns stale.
  auto& entries = const_cast<std::vector<YSPageCacheMgr::YSPageCache>&>(store_.caches());
  entries.back().dirty = true;
}

QImage YSThumbnailCacheMgr::findCache(DDDoc doc, int64_t pageNum, int width, int height,
                                      int16_t rotate, bool* isValid) const
{
  return store_.findCache(doc, pageNum, width, height, rotate, true, isValid);
}

QImage YSThumbnailCacheMgr::findCache(DDDoc doc, int64_t pageNum, int width, int height,
                                      int16_t rotate) const
{
  return store_.findCache(doc, pageNum, width, height, rotate);
}

void YSThumbnailCacheMgr::invalidate(DDDoc doc, int64_t pageNum)
{
  store_.invalidate(doc, pageNum);
}

void YSThumbnailCacheMgr::clear()
{
  store_.clear();
}

void YSThumbnailCacheMgr::clear(DDDoc doc)
{
  store_.clear(doc);
}

void YSThumbnailCacheMgr::clear(DDDoc doc, int64_t pageNum)
{
  store_.clear(doc, pageNum);
}

void YSThumbnailCacheMgr::clear(DDDoc doc, int64_t fromPage, int64_t toPage)
{
  store_.clear(doc, fromPage, toPage);
}

void YSThumbnailCacheMgr::clearDirty(DDDoc doc, int64_t pageNum)
{
  store_.clearDirty(doc, pageNum);
}
