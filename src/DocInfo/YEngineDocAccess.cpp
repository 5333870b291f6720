/*
 * Reads and writes Info entries and the XMP packet directly through the engine and passes XMP
 * changes on to registered procedures. Engine errors are not caught here; callers such as
 * YuPDDocGetInfo wrap the calls in an engine frame. xmpDidChange serves the observers of
 * instance() only, so procedures have to be registered on that object.
 */
#include "DocInfo/YEngineDocAccess.h"

#include "Common/StringConv.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <vector>

std::string YEngineDocAccess::infoBytes(DDDoc doc, const char* key)
{
  // The call without a buffer only asks for the length. A length of 5 gives a zeroed buffer of 7
  // and a string of exactly 5 bytes, so zero bytes inside the value survive.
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
  // Without an Info dictionary there is nothing to remove.
  if (DabObjGetType(info) == DAB_T_DICT)
    DabDictRemove(info, DUAtomFromString(key));
}

QString YEngineDocAccess::xmpPacket(DDDoc doc)
{
  const DUOwnedText text(DDDocGetXAPMetadata(doc));
  return NSStringFromASText(text.get());
}

void YEngineDocAccess::setXmpPacket(DDDoc doc, const QString& packet)
{
  const DUOwnedText text(ASTextFromString(packet));
  DDDocSetXAPMetadata(doc, text.get());
}

void YEngineDocAccess::registerXmpDidChange(YXmpDidChangeProc proc, void* clientData)
{
  xmpObservers_.emplace_back(proc, clientData);
}

void YEngineDocAccess::unregisterXmpDidChange(YXmpDidChangeProc proc, void* clientData)
{
  // Procedure and client data must both match, and one call removes one registration of a pair
  // added twice.
  const auto it =
      std::find(xmpObservers_.begin(), xmpObservers_.end(), std::pair(proc, clientData));
  if (it != xmpObservers_.end())
    xmpObservers_.erase(it);
}

void YEngineDocAccess::xmpDidChange(DDDoc doc, DUText packet)
{
  // A copy: a procedure may unregister while called.
  const auto observers = instance().xmpObservers_;
  for (const auto& [proc, clientData] : observers)
    proc(doc, packet, clientData);
}

bool YEngineDocAccess::viewerDocument(DDDoc doc, QString* filePath, bool* readOnly)
{
  return doc && viewerLookup(doc, filePath, readOnly);
}

YEngineDocAccess& YEngineDocAccess::instance()
{
  static YEngineDocAccess access;
  return access;
}
