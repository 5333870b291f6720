// The registry of page-view procedures and context-menu additions, as the
// page view's event hub calls it. The registry installs itself; without
// one no procedure runs and no menu is built.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct DVRect;

class YSPageViewProcs {
public:
  virtual ~YSPageViewProcs() = default;

  // Each runs its procedures in order and answers true at the first that
  // handled the event.
  virtual bool doClick(DVPageView view, int32_t x, int32_t y, int16_t flags, int16_t clickNo) = 0;
  virtual bool doRightClick(DVPageView view, int32_t x, int32_t y, int16_t flags,
                            int16_t clickNo) = 0;
  virtual bool doAdjustCursor(DVPageView view, int32_t x, int32_t y) = 0;
  // Key code 0 is no key command: nothing runs.
  virtual bool doKeyDown(DVPageView, uint16_t, int16_t) { return false; }
  virtual bool doSysKeyDown(DVPageView, uint16_t) { return false; }
  // Every drawing procedure, with the device rectangle of the page drawn.
  virtual void doDraw(DVPageView, const DVRect*) {}
  virtual void doAddContextMenu(DUAtom menuType, void* menu, void* menuData) = 0;

  // Viewer menus: a new empty menu by name, the page's context menu for a
  // document, and their release.
  virtual void* newMenu(const char* name) = 0;
  virtual void* getPageMenu(DVDoc doc) = 0;
  virtual void releaseMenu(void* menu) = 0;
};

// Not owned; null uninstalls. Answers the previous one.
YSPageViewProcs* YSInstallPageViewProcs(YSPageViewProcs* procs);
YSPageViewProcs* YSCurrentPageViewProcs();
