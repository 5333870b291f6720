#include "DocInfo/YEngineDocAccess.h"

#include "Common/StringConv.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <vector>

std::string YEngineDocAccess::infoBytes(DDDoc doc, const char* key)
{
  const int32_t length = DDDocGetInfo(doc, key, nullptr, 0);
  if (length < 1)
    return {};
  std::vector<char> buffer(static_cast<size_t>(length) + 2, 0);
  DDDocGetInfo(doc, key, buffer.data(), length);
  return std::string(buffer.data(), static_cast<size_t>(length));
}

void YEngineDocAccess::setInfoBytes(DDDoc doc, const char* key, const std::string& bytes)
{
  DDDocSetInfo(doc, key, bytes.data(), static_cast<int32_t>(bytes.size()));
}

void YEngineDocAccess::removeInfo(DDDoc doc, const char* key)
{
  const DabObj info = DabDocGetInfoDict(DDDocGetDabDoc(doc));
  if (DabObjGetType(info) == 6)
    DabDictRemove(info, DUAtomFromString(key));
}

QString YEngineDocAccess::xmpPacket(DDDoc doc)
{
  DUText text = DDDocGetXAPMetadata(doc);
  const QString packet = NSStringFromASText(text);
  DUTextDestroy(text);
  return packet;
}

void YEngineDocAccess::setXmpPacket(DDDoc doc, const QString& packet)
{
  DUText text = ASTextFromString(packet);
  try {
    DDDocSetXAPMetadata(doc, text);
  } catch (...) {
    DUTextDestroy(text);
    throw;
  }
  DUTextDestroy(text);
}

void YEngineDocAccess::registerXmpDidChange(YXmpDidChangeProc proc, void* clientData)
{
  __DVAppRegisterNotification(NTF_DDDocXAPMetadataDidChange, gExtensionID,
                              reinterpret_cast<void*>(proc), clientData);
}

void YEngineDocAccess::unregisterXmpDidChange(YXmpDidChangeProc proc, void* clientData)
{
  __DVAppUnregisterNotification(NTF_DDDocXAPMetadataDidChange, gExtensionID,
                                reinterpret_cast<void*>(proc), clientData);
}

bool YEngineDocAccess::viewerDocument(DDDoc doc, QString* filePath, bool* readOnly)
{
  return doc && lookup_ && lookup_(doc, filePath, readOnly);
}

YEngineDocAccess& YEngineDocAccess::instance()
{
  static YEngineDocAccess access;
  return access;
}

void YEngineDocAccess::setViewerLookup(ViewerLookup lookup)
{
  instance().lookup_ = std::move(lookup);
}
