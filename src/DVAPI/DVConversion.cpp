/*
 * Keeps two priority-ordered lists of conversion records, one per direction, and picks from them
 * the handler that converts a file or stream. Registration copies the caller's record into an
 * Entry, asks it for default settings and inserts it into a list held by YSGlobalData. Lookups by
 * index, identifier, extension or MIME type walk these lists from the front, so an earlier match
 * wins. Handler pointers given out are the addresses of the entries themselves, which is how a
 * handler leads back to its settings. The convert functions check that the wanted procedure is
 * there and call it with the record's clientData, answering 0 when it is not.
 */
#include "DVAPI/DVConversion.h"

#include "DVAPI/YSGlobalData.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <QString>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The kept entry: the record copy, then the settings. Both directions keep
// the settings at the same place so that one release serves both lists.
struct Entry {
  // The union comes first, so an entry's address is also its record's address; enumerate and
  // keptEntry depend on that.
  union {
    _t_DVConversionToPDFHandler to;
    _t_DVConversionFromPDFHandler from;
  };
  // Owned by the entry and destroyed in releaseEntry; null when the record has no
  // GetDefaultSettings.
  DUCab settings;
};
// The from-PDF record is the larger one, 368 bytes against 360, so a to-PDF entry has 8 unused
// bytes before its settings.
static_assert(offsetof(Entry, settings) == sizeof(_t_DVConversionFromPDFHandler));

// Destroys only the settings cabinet and clears the pointer; the entry's own memory is not freed
// here.
void releaseEntry(void* entry)
{
  auto* e = static_cast<Entry*>(entry);
  if (e->settings)
    nASCabDestroy(e->settings);
  e->settings = nullptr;
}

YSPtrArray* list(bool toPDF)
{
  // The static's initialiser runs once, on the first call, so the release callback is set before
  // this code touches either list.
  static const bool releaseSet = [] {
    YSGlobalData::setConversionHandlerRelease(releaseEntry);
    return true;
  }();
  (void)releaseSet;
  YSGlobalData& data = YSGlobalData::shared();
  return toPDF ? data.avToPDFHandlers() : data.avFromPDFHandlers();
}

// Text of a fixed-width field: up to its terminator, or the whole field
// when a record leaves it out.
std::string_view field(const char* text, std::size_t width)
{
  // strnlen stops at width, so a field filled to its last byte is not read past its end.
  return text ? std::string_view(text, strnlen(text, width)) : std::string_view();
}

std::string_view idOf(const _t_DVConversionHandlerCommon& common)
{
  return field(common.uniqueID, kDVConversionIDLength);
}

// Compares as UTF-8 text through QString, so case is also ignored outside ASCII.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
  return QString::fromUtf8(a.data(), qsizetype(a.size()))
             .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

Entry* entryAt(YSPtrArray* handlers, std::size_t index)
{
  return static_cast<Entry*>(handlers->pointerAtIndex(index));
}

// size is that of the direction's record; the common part is at the front of both, so one routine
// can read identifier and priority for either list.
void registerHandler(bool toPDF, const void* record, std::size_t size)
{
  if (!record)
    return;
  YSPtrArray* handlers = list(toPDF);
  if (!handlers)
    return;
  const auto& common = *static_cast<const _t_DVConversionHandlerCommon*>(record);
  std::size_t at = handlers->count();
  for (std::size_t i = 0; i < handlers->count(); ++i) {
    // Reading through "to" is fine for from-PDF entries too, since only the shared common part is
    // used.
    const _t_DVConversionHandlerCommon& kept = entryAt(handlers, i)->to.common;
    if (idOf(kept) == idOf(common))
      return;
    // Strictly lower, so equal priorities stay in order of registration: with 5, 3, 1 kept, a new
    // 3 goes in at index 2, after the older 3. The identifier is compared first, so a duplicate
    // met on the way leaves the list unchanged.
    if (kept.priority < common.priority) {
      at = i;
      break;
    }
  }
  // Zeroed memory leaves settings null when no default procedure fills it, which releaseEntry
  // tests for.
  auto* entry = static_cast<Entry*>(std::calloc(1, sizeof(Entry)));
  if (!entry)
    return;
  // The struct is copied but not what it points to: file filters, MIME types and clientData must
  // outlive the registration.
  std::memcpy(entry, record, size);
  // A terminated copy: the record's field may lack the terminator.
  const std::string id(idOf(common));
  if (common.GetDefaultSettings)
    entry->settings = common.GetDefaultSettings(id.c_str(), common.clientData);
  handlers->insertPointer(entry, at);
}

// Stops early when proc answers 0. The count is read again on each step, so a list that changes
// during a callback is not overrun. A null proc or list visits nothing.
template <class Handler, class Proc> void enumerate(bool toPDF, Proc proc, void* clientData)
{
  YSPtrArray* handlers = list(toPDF);
  for (std::size_t i = 0; proc && handlers && i < handlers->count(); ++i) {
    Entry* e = entryAt(handlers, i);
    if (!proc(reinterpret_cast<Handler*>(e), clientData))
      return;
  }
}

// The kept entry at that address, or null.
Entry* keptEntry(bool toPDF, const void* handler)
{
  // Only addresses are compared and the argument is never dereferenced, so a pointer that is not
  // in the list simply gives null.
  YSPtrArray* handlers = list(toPDF);
  for (std::size_t i = 0; handler && handlers && i < handlers->count(); ++i)
    if (entryAt(handlers, i) == handler)
      return entryAt(handlers, i);
  return nullptr;
}

// Extensions are matched in filter order, ignoring case; a record without filters takes nothing.
bool takesExtension(const _t_DVConversionHandlerCommon& common, std::string_view extension)
{
  for (uint16_t i = 0; common.fileFilters && i < common.numFileFilters; ++i) {
    const std::string_view filter =
        field(common.fileFilters[i].extension, sizeof common.fileFilters[i].extension);
    // An empty filter would otherwise equal the empty extension and claim files that have none.
    // "*" still takes such files.
    if (filter.empty())
      continue;
    if (filter == "*" || equalIgnoringCase(filter, extension))
      return true;
  }
  return false;
}

// The text after the last dot of the last component; empty without one.
std::string_view extensionOf(std::string_view path)
{
  // The directory is cut off first so that its dots do not count: "/a.b/file" gives an empty
  // extension, "/a/x.tar.gz" gives "gz".
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

} // namespace

void DVAppRegisterToPDFHandler(const _t_DVConversionToPDFHandler* handler)
{
  registerHandler(true, handler, sizeof *handler);
}

void DVAppRegisterFromPDFHandler(const _t_DVConversionFromPDFHandler* handler)
{
  registerHandler(false, handler, sizeof *handler);
}

void DVConversionEnumToPDFConverters(DVConversionToPDFEnumProc proc, void* clientData)
{
  enumerate<_t_DVConversionToPDFHandler>(true, proc, clientData);
}

void DVConversionEnumFromPDFConverters(DVConversionFromPDFEnumProc proc, void* clientData)
{
  enumerate<_t_DVConversionFromPDFHandler>(false, proc, clientData);
}

// The index is a position in priority order, so a later registration of higher priority shifts it;
// the entry pointer does not move with it.
DVConversionFromPDFHandler DVGetFromPDFHandler(int32_t index)
{
  YSPtrArray* handlers = list(false);
  if (!handlers || index < 0 || std::size_t(index) >= handlers->count())
    return nullptr;
  return &entryAt(handlers, std::size_t(index))->from;
}

// The identifier is compared exactly, case included, and read up to 256 bytes, the width of the
// record's field.
int32_t DVGetPDFHandlerIndex(const char* uniqueID)
{
  YSPtrArray* handlers = list(false);
  const std::string_view wanted = field(uniqueID, kDVConversionIDLength);
  for (std::size_t i = 0; uniqueID && handlers && i < handlers->count(); ++i)
    if (idOf(entryAt(handlers, i)->from.common) == wanted)
      return int32_t(i);
  return -1;
}

// An unknown identifier gives index -1, which DVGetFromPDFHandler turns into null.
DVConversionFromPDFHandler DVConversionFromPDFHandlerWithID(const char* uniqueID)
{
  return DVGetFromPDFHandler(DVGetPDFHandlerIndex(uniqueID));
}

// Goes through keptEntry, so a caller's own copy of a record yields null even when its contents
// are the same.
DUCab DVConversionGetToPDFSetting(DVConversionToPDFHandler handler)
{
  Entry* e = keptEntry(true, handler);
  return e ? e->settings : nullptr;
}

DUCab DVConversionGetFromPDFSetting(DVConversionFromPDFHandler handler)
{
  Entry* e = keptEntry(false, handler);
  return e ? e->settings : nullptr;
}

// A null path counts as having no extension, so just a handler with a "*" filter can take it.
DVConversionToPDFHandler DVConversionToPDFHandlerForPath(const char* path)
{
  YSPtrArray* handlers = list(true);
  const std::string_view extension = extensionOf(path ? path : "");
  for (std::size_t i = 0; handlers && i < handlers->count(); ++i)
    if (takesExtension(entryAt(handlers, i)->to.common, extension))
      return &entryAt(handlers, i)->to;
  return nullptr;
}

uint16_t DVConversionConvertToPDF(uint32_t flags, DUPathName path, DUFileSys fileSys, DDDoc* outDoc,
                                  void* status)
{
  // The display string serves only to find the extension and is freed before converting; the
  // handler gets the original path and file system.
  char* display = nASFileSysDisplayStringFromPath(fileSys, path);
  DVConversionToPDFHandler handler = DVConversionToPDFHandlerForPath(display);
  if (display)
    DUfree(display);
  if (!handler)
    return 0;
  return DVConversionConvertToPDFWithHandler(handler, DVConversionGetToPDFSetting(handler), flags,
                                             path, fileSys, outDoc, status);
}

// The four pointers a to d are handed through unread; their meaning is between caller and handler.
uint16_t DVConversionConvertStreamToPDF(uint32_t flags, const char* mimeType, void* a, void* b,
                                        void* c, void* d)
{
  YSPtrArray* handlers = list(true);
  const std::string_view wanted = field(mimeType, kDVConversionMimeTypeLength);
  for (std::size_t i = 0; mimeType && handlers && i < handlers->count(); ++i) {
    Entry* e = entryAt(handlers, i);
    for (uint16_t m = 0; e->to.mimeTypes && m < e->to.numMimeTypes; ++m) {
      // The first match decides: its answer is returned even when it is 0, and later handlers are
      // not tried.
      if (equalIgnoringCase(field(e->to.mimeTypes[m], kDVConversionMimeTypeLength), wanted))
        return DVConversionConvertStreamToPDFWithHandler(&e->to, e->settings, flags, a, b, c, d);
    }
  }
  return 0;
}

// Settings are the caller's choice and passed as given, null included; the kept ones are not
// substituted.
uint16_t DVConversionConvertToPDFWithHandler(DVConversionToPDFHandler handler, DUCab settings,
                                             uint32_t flags, DUPathName path, DUFileSys fileSys,
                                             DDDoc* outDoc, void* status)
{
  if (!handler || !handler->common.Convert)
    return 0;
  // Convert is stored as void* in the common part and has a different signature per direction, so
  // the cast must match the handler's type.
  auto convert = reinterpret_cast<DVConversionToPDFConvertProc>(handler->common.Convert);
  return convert(settings, flags, path, fileSys, outDoc, status, handler->common.clientData);
}

uint16_t DVConversionConvertFromPDFWithHandler(DVConversionFromPDFHandler handler, DUCab settings,
                                               uint32_t flags, DDDoc doc, DUPathName path,
                                               DUFileSys fileSys, void* status)
{
  if (!handler || !handler->common.Convert)
    return 0;
  auto convert = reinterpret_cast<DVConversionFromPDFConvertProc>(handler->common.Convert);
  // Here the document comes before the path, unlike in the to-PDF form, and there is no output
  // document.
  return convert(settings, flags, doc, path, fileSys, status, handler->common.clientData);
}

uint16_t DVConversionConvertStreamToPDFWithHandler(DVConversionToPDFHandler handler, DUCab settings,
                                                   uint32_t flags, void* a, void* b, void* c,
                                                   void* d)
{
  if (!handler || !handler->ConvertStream)
    return 0;
  return handler->ConvertStream(settings, flags, a, b, c, d, handler->common.clientData);
}

uint16_t DVConversionConvertStreamFromPDFWithHandler(DVConversionFromPDFHandler handler,
                                                     DUCab settings, uint32_t flags, void* a,
                                                     void* b, void* c, void* d)
{
  if (!handler || !handler->ConvertStream)
    return 0;
  return handler->ConvertStream(settings, flags, a, b, c, d, handler->common.clientData);
}

// Uses the last field of the from-PDF record, which the to-PDF record does not have.
uint16_t DVConversionConvertStreamFromStructNodeWithHandler(DVConversionFromPDFHandler handler,
                                                            DUCab settings, uint32_t flags, void* a,
                                                            void* b, void* c, void* d)
{
  if (!handler || !handler->ConvertStreamFromStructNode)
    return 0;
  return handler->ConvertStreamFromStructNode(settings, flags, a, b, c, d,
                                              handler->common.clientData);
}
