/*
 * Builds and tears down the process-wide set of registries. The constructor gives each registry an
 * empty array, and shared() publishes the finished object through an atomic pointer guarded by a
 * mutex. The arrays own nothing, so the destructor decides per registry how entries go: plain
 * free, free after an inner release, a release stored in the record itself, or a destroy
 * procedure. Those procedures are file-level pointers set from outside; they belong to no instance
 * and stay set when the shared object is deleted.
 */
#include "DVAPI/YSGlobalData.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Held while the shared object is created or deleted, so the two cannot overlap.
std::mutex gCreateMutex;
std::atomic<YSGlobalData*> gShared{nullptr};

// While one of these is null, teardown skips that step: an entry's own block is still freed, but a
// global command is left alone.
YSGlobalData::EntryInnerRelease gNavigationPanelRelease = nullptr;
YSGlobalData::EntryInnerRelease gOrganizerPanelRelease = nullptr;
YSGlobalData::EntryInnerRelease gActionHandlerRelease = nullptr;
YSGlobalData::EntryInnerRelease gConversionHandlerRelease = nullptr;
YSGlobalData::EntryDestroy gGlobalCommandDestroy = nullptr;

using ToolRelease = void (*)(void* tool);

// Visits the entries first to last, reading the count again before each
// step, skipping nulls.
template <class Fn> void forEachEntry(YSPtrArray* array, Fn&& fn)
{
  // The setters accept null, so a registry may have no array at all.
  if (!array)
    return;
  for (std::size_t i = 0; i < array->count(); ++i) {
    if (void* entry = array->pointerAtIndex(i))
      fn(entry);
  }
}

void freeEntries(YSPtrArray* array, YSGlobalData::EntryInnerRelease inner = nullptr)
{
  forEachEntry(array, [inner](void* entry) {
    // The inner release reads the entry, so it must run before the free and must not free the
    // entry itself.
    if (inner)
      inner(entry);
    std::free(entry);
  });
}

void releaseTool(void* tool)
{
  ToolRelease release = nullptr;
  // The record's type is not known here, so the procedure pointer is copied out by bytes. A tool
  // record must therefore reach past offset 144 by the size of a pointer, up to byte 152 with
  // 8-byte pointers.
  std::memcpy(&release, static_cast<char*>(tool) + kYSToolReleaseSlotOffset, sizeof release);
  if (release)
    release(tool);
  // The record is freed here even when its slot is null, so a tool's own release must leave the
  // block alone.
  std::free(tool);
}

} // namespace

YSGlobalData::YSGlobalData()
{
  setAlertPrefs(std::make_unique<YSPtrArray>());
  setNavigationPanels(std::make_unique<YSPtrArray>());
  setOrganizerPanels(std::make_unique<YSPtrArray>());
  setPropertyInfos(std::make_unique<YSPtrArray>());
  setAvAnnotHandlers(std::make_unique<YSPtrArray>());
  setAvAuthHandlers(std::make_unique<YSPtrArray>());
  setAvActionHandlers(std::make_unique<YSPtrArray>());
  setAvDropHandlers(std::make_unique<YSPtrArray>());
  setAvToolMgr(std::make_unique<YSPtrArray>());
  setAvSelServers(std::make_unique<YSPtrArray>());
  setAvFromPDFHandlers(std::make_unique<YSPtrArray>());
  setAvToPDFHandlers(std::make_unique<YSPtrArray>());
  setAvCmdHandlers(std::make_unique<YSPtrArray>());
  setGlobalCommands(std::make_unique<YSPtrArray>());
  setAvDMSHandlers(std::make_unique<YSPtrArray>());
  setFormatHandlers(std::make_unique<YSPtrArray>());
}

YSGlobalData::~YSGlobalData()
{
  freeEntries(alertPrefs());
  // Dropping the array right after its entries are freed keeps the getter from handing out
  // dangling pointers to releases that run later.
  setAlertPrefs(nullptr);
  freeEntries(navigationPanels(), gNavigationPanelRelease);
  setNavigationPanels(nullptr);
  freeEntries(organizerPanels(), gOrganizerPanelRelease);
  setOrganizerPanels(nullptr);
  freeEntries(propertyInfos());
  setPropertyInfos(nullptr);
  freeEntries(avAnnotHandlers());
  setAvAnnotHandlers(nullptr);
  freeEntries(avAuthHandlers());
  setAvAuthHandlers(nullptr);
  freeEntries(avActionHandlers(), gActionHandlerRelease);
  setAvActionHandlers(nullptr);
  freeEntries(avDropHandlers());
  setAvDropHandlers(nullptr);
  forEachEntry(avToolMgr(), releaseTool);
  setAvToolMgr(nullptr);
  freeEntries(avSelServers());
  setAvSelServers(nullptr);
  // Both conversion registries share one release procedure, so it must cope with entries of
  // either.
  freeEntries(avFromPDFHandlers(), gConversionHandlerRelease);
  setAvFromPDFHandlers(nullptr);
  freeEntries(avToPDFHandlers(), gConversionHandlerRelease);
  setAvToPDFHandlers(nullptr);
  freeEntries(avCmdHandlers());
  setAvCmdHandlers(nullptr);
  // Commands are the command registry's objects: destroyed through it.
  forEachEntry(globalCommands(), [](void* command) {
    if (gGlobalCommandDestroy)
      gGlobalCommandDestroy(command);
  });
  setGlobalCommands(nullptr);
  // Document-management handlers stay the caller's.
  setAvDMSHandlers(nullptr);
  freeEntries(formatHandlers());
  setFormatHandlers(nullptr);
}

YSGlobalData& YSGlobalData::shared()
{
  // The acquire pairs with the release store below: a thread that sees the pointer also sees the
  // filled arrays, without taking the lock.
  if (YSGlobalData* data = gShared.load(std::memory_order_acquire))
    return *data;
  std::lock_guard lock(gCreateMutex);
  // Looked up again under the lock, since another thread may have created the object while this
  // one waited. The mutex already gives the ordering, so a relaxed load is enough.
  YSGlobalData* data = gShared.load(std::memory_order_relaxed);
  if (!data) {
    data = new YSGlobalData;
    gShared.store(data, std::memory_order_release);
  }
  return *data;
}

void YSGlobalData::destroySharedForTesting()
{
  std::lock_guard lock(gCreateMutex);
  // The pointer is null and the lock is held while the destructor runs, so release procedures must
  // not call shared(): it would wait for this same mutex. References obtained earlier dangle
  // afterwards.
  delete gShared.exchange(nullptr);
}

void YSGlobalData::setNavigationPanelRelease(EntryInnerRelease release)
{
  gNavigationPanelRelease = release;
}

void YSGlobalData::setOrganizerPanelRelease(EntryInnerRelease release)
{
  gOrganizerPanelRelease = release;
}

void YSGlobalData::setActionHandlerRelease(EntryInnerRelease release)
{
  gActionHandlerRelease = release;
}

void YSGlobalData::setConversionHandlerRelease(EntryInnerRelease release)
{
  gConversionHandlerRelease = release;
}

void YSGlobalData::setGlobalCommandDestroy(EntryDestroy destroy)
{
  gGlobalCommandDestroy = destroy;
}
