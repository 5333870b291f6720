/*
 * Keeps the registered action handlers as heap entries in a list owned by the shared global data,
 * keyed by type atom. Registration copies the caller's procedure table into a new entry; lookup
 * and enumeration walk the list from its start. The remaining functions read fields straight from
 * the entry, whose address is the handle.
 */
#include "DVAPI/DVActionHandler.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/YSGlobalData.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <cstdlib>
#include <cstring>

namespace {

// Gives up only what the entry holds, not the entry's own block. Clearing the pointer makes a
// second call harmless.
void releaseEntry(void* entry)
{
  auto* e = static_cast<_t_DVActionHandlerEntry*>(entry);
  if (e->uiName)
    nASTextDestroy(e->uiName);
  e->uiName = nullptr;
}

YSPtrArray* handlers()
{
  // The initialiser of this static runs once, at the first use of the list from here, so the
  // release function is set before an entry is added.
  static const bool releaseSet = [] {
    YSGlobalData::setActionHandlerRelease(releaseEntry);
    return true;
  }();
  (void)releaseSet;
  return YSGlobalData::shared().avActionHandlers();
}

} // namespace

void DVAppRegisterActionHandler(const _t_DVActionHandlerProcs* procs, void* clientData,
                                const char* type, const char* uiName)
{
  if (!type || !procs)
    return;
  const DUAtom atom = DUAtomFromString(type);
  // Keeps types unique, so the first match of a lookup is also the only one.
  if (DVAppGetActionHandlerByType(atom))
    return;
  auto* entry =
      static_cast<_t_DVActionHandlerEntry*>(std::calloc(1, sizeof(_t_DVActionHandlerEntry)));
  if (!entry)
    return;
  // Copies the full 96 bytes whatever procs->size says, so the caller's table must be that long;
  // it may go away afterwards.
  std::memcpy(&entry->procs, procs, sizeof entry->procs);
  entry->clientData = clientData;
  entry->type = atom;
  entry->uiName = DUTextFromEncoded(uiName ? uiName : "", DVAppGetLanguageEncoding());
  handlers()->addPointer(entry);
}

DVActionHandler DVAppGetActionHandlerByType(DUAtom type)
{
  YSPtrArray* list = handlers();
  for (std::size_t i = 0; list && i < list->count(); ++i) {
    auto* entry = static_cast<_t_DVActionHandlerEntry*>(list->pointerAtIndex(i));
    if (entry && entry->type == type)
      return entry;
  }
  return nullptr;
}

void DVAppEnumActionHandlers(DVActionHandlerEnumProc proc, void* clientData)
{
  if (!proc)
    return;
  YSPtrArray* list = handlers();
  for (std::size_t i = 0; list && i < list->count(); ++i) {
    auto* entry = static_cast<_t_DVActionHandlerEntry*>(list->pointerAtIndex(i));
    if (entry && !proc(entry->type, DVActionHandlerGetUIName(entry), clientData))
      return;
  }
}

DUAtom DVActionHandlerGetType(DVActionHandler handler)
{
  return handler ? handler->type : static_cast<DUAtom>(-1);
}

const char* DVActionHandlerGetUIName(DVActionHandler handler)
{
  if (!handler || !handler->uiName)
    return nullptr;
  return nASTextGetEncoded(handler->uiName, DVAppGetLanguageEncoding());
}

_t_DVActionHandlerProcs* DVActionHandlerGetProcs(DVActionHandler handler)
{
  return handler ? &handler->procs : nullptr;
}

void* DVActionHandlerGetObject(DVActionHandler handler)
{
  return handler ? handler->clientData : nullptr;
}
