// The process-wide registry of page-view procedures: clicks, right clicks,
// cursor adjustment, drawing, keys and context-menu additions, kept in
// registration order and run for every page view that asks.
#pragma once

#include "DVAPI/DVAppPageViewProcs.h"
#include "PageView/YSPageViewProcs.h"

#include <vector>

struct DVRect;

struct _t_DVProcInfo {
  void* proc;
  void* data;
};

class YSPageViewNotify final : public YSPageViewProcs, public DVPageViewProcRegistry {
public:
  typedef int16_t (*ClickProc)(DVPageView, int32_t, int32_t, int16_t, int16_t, void*);
  typedef int16_t (*AdjustCursorProc)(DVPageView, int32_t, int32_t, void*);
  typedef void (*DrawProc)(DVPageView, const DVRect*, void*);
  typedef int16_t (*KeyDownProc)(DVPageView, uint16_t, int16_t, void*);
  typedef int16_t (*SysKeyDownProc)(DVPageView, uint16_t, void*);
  typedef void (*MenuProc)(DUAtom, void*, void*, void*);
  using List = std::vector<_t_DVProcInfo>;

  // Made on first use and installed as the page view's and the viewer
  // layer's registry; never destroyed.
  static YSPageViewNotify& shared();

  YSPageViewNotify();
  // Installs this registry; the previous ones come back on destruction.
  void install();
  ~YSPageViewNotify() override;

  // DVPageViewProcRegistry.
  void registerClicks(void* proc, void* data) override { procsClick.push_back({proc, data}); }
  void unregisterClicks(void* proc) override { removeProc(procsClick, proc); }
  void registerRightClicks(void* proc, void* data) override
  {
    procsRightClick.push_back({proc, data});
  }
  void unregisterRightClicks(void* proc) override { removeProc(procsRightClick, proc); }
  void registerAdjustCursor(void* proc, void* data) override
  {
    procsAdjustCursor.push_back({proc, data});
  }
  void unregisterAdjustCursor(void* proc) override { removeProc(procsAdjustCursor, proc); }
  void registerDrawing(void* proc, void* data) override { procsDraw.push_back({proc, data}); }
  void unregisterDrawing(void* proc) override { removeProc(procsDraw, proc); }
  void unregisterDrawingEx(void* proc, void* data) override;
  void registerKeyDown(void* proc, void* data) override { procsKeyDowm.push_back({proc, data}); }
  void unregisterKeyDown(void* proc) override { removeProc(procsKeyDowm, proc); }
  void registerSysKeyDown(void* proc, void* data) override
  {
    procsSysKeyDown.push_back({proc, data});
  }
  void unregisterSysKeyDown(void* proc) override { removeProc(procsSysKeyDown, proc); }
  // An atom of no menu type is dropped.
  void registerContextMenu(DUAtom menuType, void* proc, void* data) override;

  // Dispatch. Each loop re-reads the list's size after every procedure, so
  // registering or unregistering during a pass changes what runs next.
  bool doClick(DVPageView view, int32_t x, int32_t y, int16_t flags, int16_t clickNo) override;
  bool doRightClick(DVPageView view, int32_t x, int32_t y, int16_t flags, int16_t clickNo) override;
  bool doAdjustCursor(DVPageView view, int32_t x, int32_t y) override;
  bool doKeyDown(DVPageView view, uint16_t keyCode, int16_t flags) override;
  bool doSysKeyDown(DVPageView view, uint16_t keyCode) override;
  void doDraw(DVPageView view, const DVRect* updateRect) override;
  void doAddContextMenu(DUAtom menuType, void* menu, void* menuData) override;

  void* newMenu(const char* name) override;
  void* getPageMenu(DVDoc doc) override;
  void releaseMenu(void* menu) override;

  // The list of a menu type, or null for an atom of no type.
  List* menuList(DUAtom menuType);

  List procsClick, procsRightClick, procsAdjustCursor, procsDraw, procsKeyDowm, procsSysKeyDown;
  List procsMenuPage, procsMenuPageEx, procsMenuText, procsMenuAuth, procsMenuImage,
      procsMenuBookmark, procsMenuTag;

private:
  static void removeProc(List& list, void* proc);
  bool installed_ = false;
  YSPageViewProcs* previousProcs_ = nullptr;
  DVPageViewProcRegistry* previousRegistry_ = nullptr;
};
