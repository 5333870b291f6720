// Registrations of page-view procedures and context-menu additions, handed
// unchanged to the page view's registry once it is installed.
#pragma once

#include <folvane/types.h>

// What the page view implements to receive the calls below. Procedures travel as void*, so the
// compiler cannot check their signatures: the implementation must cast each one to the type that
// its kind of event calls for, and the caller must pass that type.
class DVPageViewProcRegistry {
public:
  // Virtual, so an implementation can be destroyed through this interface, though the functions
  // here never delete one.
  virtual ~DVPageViewProcRegistry() = default;
  virtual void registerClicks(void* proc, void* data) = 0;
  // Gets the procedure alone, without the data it was registered with.
  virtual void unregisterClicks(void* proc) = 0;
  virtual void registerRightClicks(void* proc, void* data) = 0;
  virtual void unregisterRightClicks(void* proc) = 0;
  virtual void registerAdjustCursor(void* proc, void* data) = 0;
  virtual void unregisterAdjustCursor(void* proc) = 0;
  virtual void registerDrawing(void* proc, void* data) = 0;
  virtual void unregisterDrawing(void* proc) = 0;
  // The one removal that also gets the data; there is no matching registerDrawingEx, so it applies
  // to what registerDrawing added.
  virtual void unregisterDrawingEx(void* proc, void* data) = 0;
  virtual void registerKeyDown(void* proc, void* data) = 0;
  virtual void unregisterKeyDown(void* proc) = 0;
  virtual void registerSysKeyDown(void* proc, void* data) = 0;
  virtual void unregisterSysKeyDown(void* proc) = 0;
  // menuType is an atom naming the kind of menu the procedure adds to.
  virtual void registerContextMenu(DUAtom menuType, void* proc, void* data) = 0;
  virtual void doAddContextMenu(DUAtom menuType, void* menu, void* menuData) = 0;
};

// Not owned; null uninstalls. Answers the previous one.
DVPageViewProcRegistry* DVInstallPageViewProcRegistry(DVPageViewProcRegistry* registry);

// These answer nothing, so a caller cannot learn whether a registry was there to take the call.
void DVAppRegisterForPageViewClicks(void* proc, void* data);
void DVAppUnregisterForPageViewClicks(void* proc);
void DVAppRegisterForPageViewRightClicks(void* proc, void* data);
void DVAppUnregisterForPageViewRightClicks(void* proc);
void DVAppRegisterForPageViewAdjustCursor(void* proc, void* data);
void DVAppUnregisterForPageViewAdjustCursor(void* proc);
void DVAppRegisterForPageViewDrawing(void* proc, void* data);
void DVAppUnregisterForPageViewDrawing(void* proc);
void DVAppUnregisterForPageViewDrawingEx(void* proc, void* data);
void DVAppRegisterForPageViewKeyDown(void* proc, void* data);
void DVAppUnregisterForPageViewKeyDown(void* proc);
void DVAppRegisterForPageViewSysKeyDown(void* proc, void* data);
void DVAppUnregisterForPageViewSysKeyDown(void* proc);
void DVAppRegisterForContextMenuAddition(DUAtom menuType, void* proc, void* clientData);
void DVAppAddContextMenu(DUAtom menuType, void* menu, void* menuData);
