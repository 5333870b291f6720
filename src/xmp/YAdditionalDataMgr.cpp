/*
 * Keeps parsed metadata models by document handle and moves them between the engine and their
 * users. A request reads the packet through YDocAccess, parses it and caches the model in
 * xmpDataMap; saving works only on a cached model, may first merge the Info dictionary into it,
 * and then stores the packet. The change notification swaps a cached model for a fresh parse. The
 * free functions at the end turn away a null document and pass the rest to the shared manager.
 */
#include "xmp/YAdditionalDataMgr.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "DocInfo/YDocAccess.h"
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YDocInfoXMP.h"
#include "DocInfo/YuDocInfo.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YDocInfoMapping.h"
#include "xmp/YXmlLimits.h"

YAdditionalDataMgr& YAdditionalDataMgr::sharedInstance()
{
  // Kept for the life of the application; the registration with it.
  static YAdditionalDataMgr* const manager = new YAdditionalDataMgr();
  return *manager;
}

YAdditionalDataMgr::YAdditionalDataMgr()
{
  reattachNotification();
}

void YAdditionalDataMgr::reattachNotification()
{
  YDocAccess& access = YDocAccess::shared();
  if (registeredWith_ == &access)
    return;
  if (registeredWith_) {
    // The former access object is called once more here, so it must still exist when the switch is
    // made. The same procedure and client data as at registration name the entry to remove.
    YDocAccess* previous = registeredWith_;
    CallInEngineFrame(
        [&] { previous->unregisterXmpDidChange(s_PDDocXAPMetadataDidChangeProc, this); });
  }
  // Cleared before registering: if that fails, the pointer stays null and a later call tries again
  // instead of returning early.
  registeredWith_ = nullptr;
  if (CallInEngineFrame(
          [&] { access.registerXmpDidChange(s_PDDocXAPMetadataDidChangeProc, this); }))
    registeredWith_ = &access;
}

std::shared_ptr<YAdditionalData> YAdditionalDataMgr::getXmpData(DDDoc doc)
{
  if (!doc)
    return nullptr;
  if (const auto hit = xmpDataMap.find(doc); hit != xmpDataMap.end())
    return hit->second;
  auto model = std::make_shared<YAdditionalData>();
  // The model enters the map only after the whole read has succeeded, so a failed read leaves no
  // entry and the next request starts over.
  const bool ok = CallInEngineFrame([&] {
    model->setXmpString(YDocAccess::shared().xmpPacket(doc));
    model->genearteDocInfo();
  });
  if (!ok)
    return nullptr;
  xmpDataMap[doc] = model;
  return model;
}

std::shared_ptr<YDocInfoDesc> YAdditionalDataMgr::getDescriptionFromInfo(DDDoc doc)
{
  auto desc = std::make_shared<YDocInfoDesc>();
  desc->title = YuPDDocGetInfo(doc, s_szTitle);
  desc->author = YuPDDocGetInfo(doc, s_szAuthor);
  desc->subject = YuPDDocGetInfo(doc, s_szSubject);
  desc->keyword = YuPDDocGetInfo(doc, s_szKeywords);
  desc->creator = YuPDDocGetInfo(doc, s_szCreator);
  desc->producer = YuPDDocGetInfo(doc, s_szProducer);
  desc->createData = YDocInfo::getDocDataString(doc, 'C', true);
  desc->modifyData = YDocInfo::getDocDataString(doc, 'M', true);
  return desc;
}

namespace {

bool readsBack(const QString& script)
{
  // The size checked is that of the UTF-8 bytes, which can exceed the number of UTF-16 units: é is
  // one unit but two bytes.
  const QByteArray bytes = script.toUtf8();
  return YXmlWithinLimits(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

int64_t YAdditionalDataMgr::saveXmpData(DDDoc doc, int16_t sync, int16_t reset)
{
  const auto entry = xmpDataMap.find(doc);
  if (entry == xmpDataMap.end())
    return 0;
  int64_t leftOut = 0;
  // Holds its own reference, because a change notification during the store would replace the map
  // entry while this model is still in use.
  const std::shared_ptr<YAdditionalData> model = entry->second;
  if (sync) {
    const std::shared_ptr<YDocInfoDesc> info = getDescriptionFromInfo(doc);
    // The record is rebuilt from the notes first, then takes the Info values. Passing 0 lets these
    // win even when they are empty, and setDocInfoToXML carries the result into the notes before
    // the model is saved.
    const std::shared_ptr<YDocInfoXMP> record = model->genearteDocInfo();
    assignDocInfoToXMP(record.get(), info.get(), 0);
    model->setDocInfoToXML(record);
  }
  // A packet that did not parse, or only in part, has nothing whole to give
  // back: storing would replace the document's own packet.
  if (model->isDocReady() && !model->isCut())
    CallInEngineFrame([&] {
      model->saveData();
      QString script = model->getXmlScript();
      // What is stored must read back whole. Past the read limits the
      // custom properties stay in the Info dictionary only, where they are
      // read from when the packet holds none; a packet still too large is
      // not stored, and the document keeps the one it had.
      if (!script.isNull() && !readsBack(script)) {
        leftOut = static_cast<int64_t>(model->leaveOutCustomFromPacket());
        script = model->getXmlScript();
        if (!readsBack(script)) {
          script = QString();
          leftOut = -1;
        }
      }
      if (!script.isNull())
        YDocAccess::shared().setXmpPacket(doc, script);
    });
  if (reset)
    resetXmpData(doc);
  return leftOut;
}

void YAdditionalDataMgr::resetXmpData(DDDoc doc)
{
  xmpDataMap.erase(doc);
}

void YAdditionalDataMgr::resetXmpData(DDDoc doc, DUText text)
{
  const auto entry = xmpDataMap.find(doc);
  if (entry == xmpDataMap.end())
    return;
  // A new model is built rather than the old one parsed again: holders of the old pointer keep
  // what they had, and later requests get the new one.
  auto model = std::make_shared<YAdditionalData>();
  model->setXmpString(NSStringFromASText(text));
  model->genearteDocInfo();
  entry->second = model;
}

void s_PDDocXAPMetadataDidChangeProc(DDDoc doc, DUText packet, void* clientData)
{
  // The cast holds because reattachNotification registers the manager itself as client data.
  static_cast<YAdditionalDataMgr*>(clientData)->resetXmpData(doc, packet);
}

std::shared_ptr<YAdditionalData> YuGetAdditionalDataFromPDDoc(DDDoc doc)
{
  return doc ? YAdditionalDataMgr::sharedInstance().getXmpData(doc) : nullptr;
}

int64_t YuSaveAdditionalDataToPDDoc(DDDoc doc, int16_t sync, int16_t reset)
{
  return doc ? YAdditionalDataMgr::sharedInstance().saveXmpData(doc, sync, reset) : 0;
}

void YuResetAdditionalDataInPDDoc(DDDoc doc)
{
  if (doc)
    YAdditionalDataMgr::sharedInstance().resetXmpData(doc);
}
