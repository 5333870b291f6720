#include "Notification/YSNotifications.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPrefs.h"
#include "DocInfo/TimeConv.h"
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YDocInfoXMP.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Notification/YSDocNotices.h"
#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"
#include "xmp/YDocInfoMapping.h"

#include <folvane/dd.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <functional>

namespace {

YSPageCacheDropProc& pageCacheDrop()
{
  static YSPageCacheDropProc proc;
  return proc;
}

// The shared page-image cache, unless a test watches the drops.
void dropPageCache(DDDoc doc)
{
  if (pageCacheDrop())
    pageCacheDrop()(doc);
  else if (doc)
    YSPageCacheMgr::shared().clear(doc);
  else
    YSPageCacheMgr::shared().clear();
}

YSDoc* viewerDocOf(DDDoc doc)
{
  return doc ? YSDoc::fromDVDoc(DVDocFromDDDoc(doc)) : nullptr;
}

void forEachPageView(YSDoc* doc, const std::function<void(YSPageView*)>& body)
{
  if (!doc)
    return;
  const uint64_t count = doc->getNumPageViews();
  for (uint64_t i = 0; i < count; ++i) {
    if (YSPageView* view = doc->getNthPageView(i))
      body(view);
  }
}

void forEachPageViewOfApp(const std::function<void(YSPageView*)>& body)
{
  for (YSDoc* doc : YSDocumentController::shared().documents())
    forEachPageView(doc, body);
}

void PDDocDidChangePagesNotify(DDDoc doc, uint16_t op, int32_t first, int32_t last, DUErrorCode,
                               void*)
{
  // Images of pages that moved, went or changed are stale in any case.
  dropPageCache(doc);
  forEachPageView(viewerDocOf(doc), [&](YSPageView* view) {
    YSPageLayout* layout = view->getPageLayout();
    if (!layout)
      return;
    if (op > DD_PAGE_OP_MOVED) {
      layout->updatePages(first, last);
      return;
    }
    // Pages came, went or moved: the whole layout again.
    view->invalidateDrawCache();
    layout->setPdPage(nullptr);
    layout->updateAllPages();
  });
}

void PDDocWillSaveExNotify(DDDoc doc, const _t_DDDocSaveParams*, void*)
{
  if (YSDoc* viewer = viewerDocOf(doc))
    viewer->pdDocWillSave();
}

void PDDocDidSaveNotify(DDDoc doc, DUErrorCode, void*)
{
  if (YSDoc* viewer = viewerDocOf(doc))
    viewer->pdDocDidSave();
}

void AVAppOldPrefDidChangeNotify(int32_t preference, void*)
{
  switch (preference) {
  case 10:
  case 11:
  case 48:
  case 83:
  case 96:
  case 116:
  case 118:
  case 119:
  case 120:
  case 121:
  case 122:
  case 123:
  case 124:
    forEachPageViewOfApp([](YSPageView* view) { view->invalidateRect(nullptr); });
    break;
  case 39:
    forEachPageViewOfApp([](YSPageView* view) { view->invalidateRuler(); });
    break;
  case 22:
    // The page-image cache turned off: its images go.
    if (DVAppGetPreference(22) == 0)
      dropPageCache(nullptr);
    break;
  default:
    break;
  }
}

void PDOCContextDidChangeNotify(DDOCContext context, void*)
{
  DDDoc doc = nullptr;
  bool own = false;
  CallInEngineFrame([&] {
    doc = DDOCContextGetDDDoc(context);
    own = doc && DDDocGetOCContext(doc) == context;
  });
  YSDoc* viewer = own ? viewerDocOf(doc) : nullptr;
  if (!viewer)
    return;
  // Layers shown or hidden: cached images of the document show the old
  // state.
  dropPageCache(doc);
  forEachPageView(viewer, [](YSPageView* view) { view->invalidateRect(nullptr); });
}

void AVDocDidOpenNotify(DVDoc doc, int32_t error, void*)
{
  if (error != 0)
    return;
  AddReaderExtNotice(doc);
  AddPDFANotice(doc);
}

void AVDocDidCloseNotify(DVDoc doc, void*)
{
  RemoveReaderExtNotice(doc);
  RemovePDFANotice(doc);
}

// Info and XMP agree after every save, the newer side winning.
void reconcileInfoAndXmp(DDDoc doc)
{
  YAdditionalDataMgr& manager = YAdditionalDataMgr::sharedInstance();
  manager.resetXmpData(doc);
  const std::shared_ptr<YAdditionalData> model = manager.getXmpData(doc);
  const std::shared_ptr<YDocInfoXMP> xmp = model ? model->genearteDocInfo() : nullptr;
  // Without a dated packet the XMP has nothing newer to give: copying it
  // over the Info dictionary would wipe the document's title and author.
  if (!xmp || !model->isDocReady() || xmp->modifyData.isEmpty())
    return;
  const std::shared_ptr<YDocInfoXMP> xmpBefore = xmp->clone();
  const std::shared_ptr<YDocInfoDesc> info = YAdditionalDataMgr::getDescriptionFromInfo(doc);
  const std::shared_ptr<YDocInfoDesc> infoBefore = info->clone();
  if (IsTimeStringLater(info->modifyData, xmp->modifyData)) {
    assignDocInfoToXMP(xmp.get(), info.get(), 1);
    if (!xmpBefore->equal(*xmp) && model->setDocInfoToXML(xmp))
      manager.saveXmpData(doc, 0, 0);
  } else {
    assignXMPToDocInfo(info.get(), xmp.get());
  }
  if (!infoBefore->equal(*info)) {
    YDocInfo docInfo;
    docInfo.initDocInfo(doc);
    docInfo.setDescription_(info);
    docInfo.updateDescriptionToDoc();
  }
}

void PDDocDidSaveReconcile(DDDoc doc, DUErrorCode error, void*)
{
  if (error != 0 || !viewerDocOf(doc))
    return;
  uint32_t flags = 0;
  CallInEngineFrame([&] { flags = DDDocGetFlags(doc); });
  reconcileInfoAndXmp(doc);
  // Bringing the two into step is part of the save: a document just saved
  // is not changed by it.
  if (!(flags & DD_DOC_MODIFIED))
    CallInEngineFrame([&] { DDDocClearFlags(doc, DD_DOC_MODIFIED); });
}

void PDDocDidCloseNotify(DDDoc doc, void*)
{
  YAdditionalDataMgr::sharedInstance().resetXmpData(doc);
  dropPageCache(doc);
}

template <class Proc> void registerProc(int32_t index, Proc proc)
{
  DVAppRegisterNotification(index, gExtensionID, reinterpret_cast<void*>(proc), nullptr);
}

} // namespace

void YSSetPageCacheDropProc(YSPageCacheDropProc proc)
{
  pageCacheDrop() = std::move(proc);
}

void RegisterNotifications()
{
  static bool registered = false;
  if (registered)
    return;
  registered = true;
  registerProc(NTF_DDDocDidChangePages, &PDDocDidChangePagesNotify);
  registerProc(NTF_DDDocWillSaveEx, &PDDocWillSaveExNotify);
  registerProc(NTF_DDDocDidSave, &PDDocDidSaveNotify);
  registerProc(NTF_DVAppOldPrefDidChange, &AVAppOldPrefDidChangeNotify);
  registerProc(NTF_DDOCContextDidChange, &PDOCContextDidChangeNotify);
  registerProc(NTF_DVDocDidOpen, &AVDocDidOpenNotify);
  registerProc(NTF_DVDocDidClose, &AVDocDidCloseNotify);
  registerProc(NTF_DDDocDidSave, &PDDocDidSaveReconcile);
  registerProc(NTF_DDDocDidClose, &PDDocDidCloseNotify);
}
