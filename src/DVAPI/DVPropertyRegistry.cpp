/*
 * Keeps a list of registered property sheet types in the shared global data, and the one inspector
 * that shows them. Registration appends a record, and callers walk the list by count and index.
 * The document calls turn a type name into an atom and pass it to the inspector. Asking for a
 * sheet's data or showing it may create the inspector; the other calls use only one that already
 * exists. While the inspector is locked, showing, disabling and page changes are ignored.
 */
#include "DVAPI/DVPropertyRegistry.h"

#include "DVAPI/YSGlobalData.h"

#include <folvane/du.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

DVPropertyInspectorFactory gFactory = nullptr;
// A function-local static is built on first use and destroyed at program exit, along with the
// inspector it owns.
std::unique_ptr<DVPropertyInspector>& inspectorSlot()
{
  static std::unique_ptr<DVPropertyInspector> inspector;
  return inspector;
}

DVPropertyInspector* existingInspector()
{
  return inspectorSlot().get();
}

DVPropertyInspector* inspector()
{
  std::unique_ptr<DVPropertyInspector>& slot = inspectorSlot();
  // A factory that answers null leaves the slot empty, so the next call tries again.
  if (!slot && gFactory)
    slot.reset(gFactory());
  return slot.get();
}

DVPropertyInspector* unlockedInspector()
{
  DVPropertyInspector* dlg = existingInspector();
  // A locked inspector is treated like a missing one, which lets callers cover both cases with one
  // null test.
  return dlg && !dlg->isLocked() ? dlg : nullptr;
}

DUAtom atomOf(const char* type)
{
  return type ? DUAtomFromString(type) : DU_ATOM_NULL;
}

} // namespace

DVPropertyInspectorFactory DVInstallPropertyInspectorFactory(DVPropertyInspectorFactory factory)
{
  DVPropertyInspectorFactory previous = gFactory;
  gFactory = factory;
  // Pointers to the old inspector end here. The next call that needs one builds it with the new
  // factory.
  inspectorSlot().reset();
  return previous;
}

void DVAppRegisterPropertyHandler(const char* type, const _t_DVPropertyHandlerRec* procs)
{
  YSPtrArray* list = YSGlobalData::shared().propertyInfos();
  if (!type || !list)
    return;
  // The zeroed memory matters when procs is null: the type is still listed, with no handlers set.
  auto* rec = static_cast<_t_DVPropertyInfoRec*>(std::calloc(1, sizeof(_t_DVPropertyInfoRec)));
  if (!rec)
    return;
  rec->type = DUAtomFromString(type);
  if (procs)
    std::memcpy(&rec->procs, procs, sizeof rec->procs);
  list->addPointer(rec);
}

int32_t DVAppGetPropertyTypeCount()
{
  YSPtrArray* list = YSGlobalData::shared().propertyInfos();
  return list ? static_cast<int32_t>(list->count()) : 0;
}

_t_DVPropertyInfoRec* DVAppGetPropertyInfo(int32_t index)
{
  YSPtrArray* list = YSGlobalData::shared().propertyInfos();
  if (!list || index < 0)
    return nullptr;
  // Negative values are turned away before this cast, since -1 would become a huge std::size_t.
  // The upper end is left to pointerAtIndex.
  return static_cast<_t_DVPropertyInfoRec*>(list->pointerAtIndex(static_cast<std::size_t>(index)));
}

void* DVDocGetDVProperty(DVDoc, const char* type)
{
  DVPropertyInspector* dlg = type ? inspector() : nullptr;
  return dlg ? dlg->getState(atomOf(type)) : nullptr;
}

void DVDocShowProperty(DVDoc doc, const char* type, DUBool show)
{
  DVPropertyInspector* dlg = type ? inspector() : nullptr;
  if (!dlg || dlg->isLocked())
    return;
  // The document and the appearance are set before the sheet is shown or hidden, so that it works
  // on the right document.
  dlg->setDoc(doc);
  dlg->updateAppearance();
  dlg->showProperty(atomOf(type), show != 0);
}

void DVDocDisableProperty(DVDoc)
{
  if (DVPropertyInspector* dlg = unlockedInspector())
    dlg->disable();
}

bool DVDocIsPropertyShown(DVDoc)
{
  const DVPropertyInspector* dlg = existingInspector();
  return dlg && dlg->isShown();
}

DUBool DVDocLockProperty(DVDoc, DUBool lock)
{
  DVPropertyInspector* dlg = existingInspector();
  if (!dlg)
    return 1;
  // Read before setIsLocked overwrites it: locking an unlocked inspector twice answers 0, then 1.
  const bool before = dlg->isLocked();
  dlg->setIsLocked(lock != 0);
  return before ? 1 : 0;
}

void DVDocDisablePropertyLock(DVDoc)
{
  if (DVPropertyInspector* dlg = unlockedInspector())
    dlg->disableLock();
}

void DVDocSetPropertyCurPage(DVDoc, const char* type, int32_t index)
{
  DVPropertyInspector* dlg = type ? unlockedInspector() : nullptr;
  if (dlg)
    dlg->setPropertyCurPage(atomOf(type), index);
}
