#include "Notification/YSNotifications.h"

#include "Common/EngineFrame.h"
#include "Common/TimeConv.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPageViewText.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/YSAuthSelect.h"
#include "DVAPI/YuAnnotView.h"
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YDocInfoXMP.h"
#include "DocInfo/YEngineDocAccess.h"
#include "DocInfo/YuDocDates.h"
#include "Notification/YSDocChanges.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"
#include "xmp/YDocInfoMapping.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <QDateTime>

namespace {

// An engine error while redrawing stays inside the notification.
void redraw(DDAnnot annot)
{
  CallInEngineFrame([&] { YuInvalidateAnnot(annot); });
}

// Text regions of a document whose pages or contents change are stale.
void dropTextRegions(DDPage page)
{
  DDDoc doc = nullptr;
  if (CallInEngineFrame([&] { doc = DDPageGetDoc(page); }) && doc && DVDocFromDDDoc(doc))
    ClearTextRegionCacheWithPDDoc(doc);
}

void PDPageContentChangeNotify(DDPage page, void*)
{
  dropTextRegions(page);
}

void PDPageContentsDidChangeExNotify(DDPage page, DUBool, void*)
{
  dropTextRegions(page);
}

void PDDocDidChangePagesNotify(DDDoc doc, uint16_t, int32_t, int32_t, DUErrorCode, void*)
{
  ClearTextRegionCacheWithPDDoc(doc);
}

void AVPageViewDidChangeNotify(DVPageView view, int16_t, void*)
{
  ClearTextRegionCacheWithPageView(view);
}

void AVPageViewWillDestroyNotify(DVPageView view, void*)
{
  ClearTextRegionCacheWithPageView(view);
}

void PageDidAddAnnotNotify(DDPage, DDAnnot annot, DUErrorCode, void*)
{
  redraw(annot);
}

// Open note windows follow their pop-up's entries; one whose "Open" became
// false closes.
void AnnotDidChangeNotify(DDAnnot annot, DUAtom key, DUErrorCode error, void*)
{
  if (error != 0)
    return;
  redraw(annot);
  DUAtom subtype = DU_ATOM_NULL;
  CallInEngineFrame([&] { subtype = DDAnnotGetSubtype(annot); });
  if (subtype != DUAtomFromString("Popup"))
    return;
  if (YuIsPopupAnnotOpen(annot, nullptr))
    YuUpdatePopupPos(annot);
  if (key != DUAtomFromString("Open"))
    return;
  bool closing = false;
  CallInEngineFrame(
      [&] { closing = !YuIsPopupAnnotReply(annot) && !YuIsPopupAnnotInitOpen(annot); });
  if (closing)
    YuClosePopup(annot);
  redraw(YuGetPopupParentPopup(annot, 1));
}

// Before the rectangle moves, its old place is redrawn.
void PDAnnotWillChangeNotify(DDAnnot annot, DUAtom key, void*)
{
  if (key == DUAtomFromString("Rect"))
    redraw(annot);
}

void PDPageWillRemoveAnnotNotify(DDPage page, int32_t index, void*)
{
  DDAnnot annot{};
  if (!CallInEngineFrame([&] { annot = DDPageGetAnnot(page, index); }))
    return;
  DUAtom subtype = DU_ATOM_NULL;
  CallInEngineFrame([&] { subtype = DDAnnotGetSubtype(annot); });
  if (subtype == DUAtomFromString("Popup") && YuIsPopupAnnotOpen(annot, nullptr))
    YuClosePopup(annot);
  redraw(annot);
}

// The authoring selection names pages by number: it follows page changes.
YSAuthSelect* authSelectionOf(DDDoc doc, DUErrorCode error)
{
  return error == 0 ? DVAuthDocSelection(DVDocFromDDDoc(doc)) : nullptr;
}

void PDDocDidInsertPagesNotify(DDDoc doc, int32_t insertAfter, DDDoc, int32_t srcFirst,
                               int32_t srcLast, DUErrorCode error, void*)
{
  for (YSAuthSelect* node = authSelectionOf(doc, error); node; node = node->getNext())
    node->didInsertPages(insertAfter, srcLast - srcFirst + 1);
}

void PDDocDidMovePagesNotify(DDDoc doc, int32_t moveAfter, int32_t first, int32_t last,
                             DUErrorCode error, void*)
{
  for (YSAuthSelect* node = authSelectionOf(doc, error); node; node = node->getNext())
    node->didMovePages(moveAfter, first, last);
}

void PDDocDidDeletePagesNotify(DDDoc doc, int32_t first, int32_t last, DUErrorCode error, void*)
{
  YSAuthSelect* head = authSelectionOf(doc, error);
  if (head && !YSAuthSelectDidDeletePages(head, first, last))
    DVDocClearSelection(DVDocFromDDDoc(doc), 0);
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

// A save that writes changes dates them, in Info and XMP alike. The newer
// side is brought into the other first: once both carry the same date
// neither is newer.
void dateChangesBeforeSave(DDDoc doc)
{
  if (!DVDocFromDDDoc(doc))
    return;
  uint32_t flags = 0;
  CallInEngineFrame([&] { flags = DDDocGetFlags(doc); });
  if (!(flags & DD_DOC_MODIFIED))
    return;
  reconcileInfoAndXmp(doc);
  YuSetModificationDate(doc, QDateTime::currentDateTimeUtc());
}

void reconcileAfterSave(DDDoc doc, DUErrorCode error)
{
  // Only documents the viewer shows.
  if (error != 0 || !DVDocFromDDDoc(doc))
    return;
  uint32_t flags = 0;
  CallInEngineFrame([&] { flags = DDDocGetFlags(doc); });
  reconcileInfoAndXmp(doc);
  // Bringing the two into step is part of the save: a document just saved
  // is not changed by it.
  if (!(flags & DD_DOC_MODIFIED))
    CallInEngineFrame([&] { DDDocClearFlags(doc, DD_DOC_MODIFIED); });
}

void observeChanges(const YSDocChange& change)
{
  if (change.flags & kYSDocWillSave)
    dateChangesBeforeSave(change.doc);
  else if (change.flags & kYSDocDidSave)
    reconcileAfterSave(change.doc, change.error);
  else if (change.flags & kYSDocDidClose)
    YAdditionalDataMgr::sharedInstance().resetXmpData(change.doc);
  else if (change.flags & kYSDocMetadata)
    YEngineDocAccess::xmpDidChange(change.doc, change.packet);
}

template <class Proc> void registerProc(int32_t index, Proc proc)
{
  DVAppRegisterNotification(index, gExtensionID, reinterpret_cast<void*>(proc), nullptr);
}

} // namespace

void RegisterNotifications()
{
  static bool registered = false;
  if (registered)
    return;
  registered = true;
  registerProc(NTF_DDPageContentsDidChange, &PDPageContentChangeNotify);
  registerProc(NTF_DDPageContentsDidChangeEx, &PDPageContentsDidChangeExNotify);
  registerProc(NTF_DDPageDidAddAnnot, &PageDidAddAnnotNotify);
  registerProc(NTF_DDAnnotDidChange, &AnnotDidChangeNotify);
  registerProc(NTF_DDAnnotWillChange, &PDAnnotWillChangeNotify);
  registerProc(NTF_DDPageWillRemoveAnnot, &PDPageWillRemoveAnnotNotify);
  registerProc(NTF_DDDocDidInsertPages, &PDDocDidInsertPagesNotify);
  registerProc(NTF_DDDocDidMovePages, &PDDocDidMovePagesNotify);
  registerProc(NTF_DDDocDidDeletePages, &PDDocDidDeletePagesNotify);
  registerProc(NTF_DDDocDidChangePages, &PDDocDidChangePagesNotify);
  registerProc(NTF_DVPageViewDidChange, &AVPageViewDidChangeNotify);
  registerProc(NTF_DVPageViewWillDestroy, &AVPageViewWillDestroyNotify);
  // Kept for the process.
  static YSDocChangeSubscription changes = YSDocChanges::observe(nullptr, &observeChanges);
}
