/*
 * Passes page-view registrations on to whichever registry is installed, so that callers need not
 * know the page view itself. One global pointer holds the registry, and each call checks it first.
 * A call made while none is installed is dropped, not queued, so the registry has to be installed
 * before anyone registers.
 */
#include "DVAPI/DVAppPageViewProcs.h"

namespace {
// Borrowed: whoever installs a registry must uninstall it before destroying it.
DVPageViewProcRegistry* gRegistry = nullptr;
} // namespace

// Answering the previous registry lets a caller put it back later. Registrations already made stay
// with the old registry; nothing is copied to the new one.
DVPageViewProcRegistry* DVInstallPageViewProcRegistry(DVPageViewProcRegistry* registry)
{
  DVPageViewProcRegistry* previous = gRegistry;
  gRegistry = registry;
  return previous;
}

void DVAppRegisterForPageViewClicks(void* proc, void* data)
{
  if (gRegistry)
    gRegistry->registerClicks(proc, data);
}

void DVAppUnregisterForPageViewClicks(void* proc)
{
  if (gRegistry)
    gRegistry->unregisterClicks(proc);
}

void DVAppRegisterForPageViewRightClicks(void* proc, void* data)
{
  if (gRegistry)
    gRegistry->registerRightClicks(proc, data);
}

void DVAppUnregisterForPageViewRightClicks(void* proc)
{
  if (gRegistry)
    gRegistry->unregisterRightClicks(proc);
}

void DVAppRegisterForPageViewAdjustCursor(void* proc, void* data)
{
  if (gRegistry)
    gRegistry->registerAdjustCursor(proc, data);
}

void DVAppUnregisterForPageViewAdjustCursor(void* proc)
{
  if (gRegistry)
    gRegistry->unregisterAdjustCursor(proc);
}

void DVAppRegisterForPageViewDrawing(void* proc, void* data)
{
  if (gRegistry)
    gRegistry->registerDrawing(proc, data);
}

void DVAppUnregisterForPageViewDrawing(void* proc)
{
  if (gRegistry)
    gRegistry->unregisterDrawing(proc);
}

// Passes the data as well, so the registry can tell apart registrations that share one procedure.
void DVAppUnregisterForPageViewDrawingEx(void* proc, void* data)
{
  if (gRegistry)
    gRegistry->unregisterDrawingEx(proc, data);
}

void DVAppRegisterForPageViewKeyDown(void* proc, void* data)
{
  if (gRegistry)
    gRegistry->registerKeyDown(proc, data);
}

void DVAppUnregisterForPageViewKeyDown(void* proc)
{
  if (gRegistry)
    gRegistry->unregisterKeyDown(proc);
}

void DVAppRegisterForPageViewSysKeyDown(void* proc, void* data)
{
  if (gRegistry)
    gRegistry->registerSysKeyDown(proc, data);
}

void DVAppUnregisterForPageViewSysKeyDown(void* proc)
{
  if (gRegistry)
    gRegistry->unregisterSysKeyDown(proc);
}

void DVAppRegisterForContextMenuAddition(DUAtom menuType, void* proc, void* clientData)
{
  if (gRegistry)
    gRegistry->registerContextMenu(menuType, proc, clientData);
}

// Handed on at once and not kept here, unlike a lasting registration.
void DVAppAddContextMenu(DUAtom menuType, void* menu, void* menuData)
{
  if (gRegistry)
    gRegistry->doAddContextMenu(menuType, menu, menuData);
}
