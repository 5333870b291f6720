// Property sheets: groups of pages shown in the floating properties
// inspector. Every registration is kept, even of a type seen before. The
// inspector itself is reached through DVPropertyInspector, made on first
// need by the factory installed at start-up.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

using DVPropertyCreateProc = void* (*)(void* reserved);
using DVPropertyDestroyProc = void (*)(void* data);
using DVPropertyGetTitleProc = void (*)(void* data, DUText title);
using DVPropertyGetPageCountProc = int32_t (*)(void* data);
using DVPropertyGetPageWindowProc = void* (*)(void* data, int32_t index);
using DVPropertyGetPageTitleProc = void (*)(void* data, int32_t index, DUText title);
using DVPropertyDisablePageWindowProc = void (*)(void* data, int32_t index);
using DVPropertyShowHelpProc = void (*)(void* data);

struct _t_DVPropertyHandlerRec {
  void* first;
  DVPropertyCreateProc Create;
  DVPropertyDestroyProc Destroy;
  DVPropertyGetTitleProc GetTitle;
  void* unnamed[2];
  DVPropertyGetPageCountProc GetPageCount;
  DVPropertyGetPageWindowProc GetPageWindow;
  DVPropertyGetPageTitleProc GetPageTitle;
  DVPropertyDisablePageWindowProc DisablePageWindow;
  DVPropertyShowHelpProc ShowHelp;
};
static_assert(sizeof(_t_DVPropertyHandlerRec) == 88);
static_assert(offsetof(_t_DVPropertyHandlerRec, GetTitle) == 24);
static_assert(offsetof(_t_DVPropertyHandlerRec, GetPageCount) == 48);
static_assert(offsetof(_t_DVPropertyHandlerRec, ShowHelp) == 80);

struct _t_DVPropertyInfoRec {
  DUAtom type;
  _t_DVPropertyHandlerRec procs;
};
static_assert(sizeof(_t_DVPropertyInfoRec) == 96);
static_assert(offsetof(_t_DVPropertyInfoRec, procs) == 8);

// The single properties inspector window.
class DVPropertyInspector {
public:
  virtual ~DVPropertyInspector() = default;
  // The sheet's data, made with Create on first request; null when the
  // type has no state.
  virtual void* getState(DUAtom type) = 0;
  virtual void setDoc(DVDoc doc) = 0;
  virtual void updateAppearance() = 0;
  virtual void showProperty(DUAtom type, bool show) = 0;
  virtual void disable() = 0;
  virtual bool isLocked() const = 0;
  virtual void setIsLocked(bool locked) = 0;
  virtual void disableLock() = 0;
  virtual void setPropertyCurPage(DUAtom type, int32_t index) = 0;
  // Whether the window is on the screen.
  virtual bool isShown() const { return false; }
};

using DVPropertyInspectorFactory = DVPropertyInspector* (*)();
// The inspector made from the factory lives until the application ends;
// installing another factory (or none) drops the one made before. Answers
// the previous factory.
DVPropertyInspectorFactory DVInstallPropertyInspectorFactory(DVPropertyInspectorFactory factory);

void DVAppRegisterPropertyHandler(const char* type, const _t_DVPropertyHandlerRec* procs);
int32_t DVAppGetPropertyTypeCount();
_t_DVPropertyInfoRec* DVAppGetPropertyInfo(int32_t index);

void* DVDocGetDVProperty(DVDoc doc, const char* type);
void DVDocShowProperty(DVDoc doc, const char* type, DUBool show);
void DVDocDisableProperty(DVDoc doc);
// Whether the inspector exists and is on the screen; none is made.
bool DVDocIsPropertyShown(DVDoc doc);
// Answers the locked state before, or 1 without an inspector.
DUBool DVDocLockProperty(DVDoc doc, DUBool lock);
void DVDocDisablePropertyLock(DVDoc doc);
void DVDocSetPropertyCurPage(DVDoc doc, const char* type, int32_t index);
