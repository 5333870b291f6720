// At most one XMP metadata model per open engine document, so everything
// that reads or edits a document's metadata during one editing episode
// works on the same parsed packet. Follows notification 126.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

class YAdditionalData;
class YDocAccess;
class YDocInfoDesc;

class YAdditionalDataMgr {
public:
  // Created once on first use; registers for notification 126 then.
  static YAdditionalDataMgr& sharedInstance();
  YAdditionalDataMgr(const YAdditionalDataMgr&) = delete;
  YAdditionalDataMgr& operator=(const YAdditionalDataMgr&) = delete;

  // Read and cached on first request; null when the engine raised.
  std::shared_ptr<YAdditionalData> getXmpData(DDDoc doc);
  // Writes the cached model into the document; with sync, the Info
  // dictionary's description first; with reset, drops the entry after.
  // Answers how many custom properties were left out of the stored packet
  // for it to stay within what is read back, or -1 when no packet could be
  // stored (the document keeps its own).
  int64_t saveXmpData(DDDoc doc, int16_t sync, int16_t reset);
  void resetXmpData(DDDoc doc);
  // Replaces an existing entry by a parse of the text.
  void resetXmpData(DDDoc doc, DUText text);

  // Moves the notification registration to the current shared document
  // access (after YDocAccess::setShared).
  void reattachNotification();

  // The Info dictionary's description entries and dates.
  static std::shared_ptr<YDocInfoDesc> getDescriptionFromInfo(DDDoc doc);

private:
  YAdditionalDataMgr();

  std::unordered_map<DDDoc, std::shared_ptr<YAdditionalData>> xmpDataMap;
  YDocAccess* registeredWith_ = nullptr;
};

// The notification procedure; client data is the manager.
void s_PDDocXAPMetadataDidChangeProc(DDDoc doc, DUText packet, void* clientData);

// The engine bridge's doors to the manager; each does nothing for a null
// document.
std::shared_ptr<YAdditionalData> YuGetAdditionalDataFromPDDoc(DDDoc doc);
int64_t YuSaveAdditionalDataToPDDoc(DDDoc doc, int16_t sync, int16_t reset);
void YuResetAdditionalDataInPDDoc(DDDoc doc);
