// What the find bar calls in the viewer and the engine, filled by the
// plug-in from the host's tables. Main thread only.
#pragma once

#include "FindEngine.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// The viewer's window handle is the platform window itself.
typedef struct _t_DVWindow* DVWindow;

struct FindDeviceRect {
  int32_t left, top, right, bottom;
};

struct FindHost {
  FindEngineProcs engine;
  DUAtom (*atom)(const char* name) = nullptr;
  DVDoc (*activeDoc)() = nullptr;
  DDDoc (*docGetDDDoc)(DVDoc doc) = nullptr;
  DVWindow (*docGetWindow)(DVDoc doc) = nullptr;
  DVPageView (*docGetPageView)(DVDoc doc) = nullptr;
  int64_t (*docNumPageViews)(DVDoc doc) = nullptr;
  DVPageView (*docNthPageView)(DVDoc doc, int64_t index) = nullptr;
  DUBool (*docSetSelection)(DVDoc doc, DUAtom type, void* data, DUBool highlight) = nullptr;
  void (*docShowSelection)(DVDoc doc) = nullptr;
  void (*docClearSelection)(DVDoc doc, DUBool highlight) = nullptr;
  DVDoc (*viewGetDoc)(DVPageView view) = nullptr;
  int32_t (*viewFirstVisible)(DVPageView view) = nullptr;
  int32_t (*viewLastVisible)(DVPageView view) = nullptr;
  int32_t (*viewGetPageNum)(DVPageView view) = nullptr;
  int32_t (*viewSetPageNum)(DVPageView view, int32_t page) = nullptr;
  void (*viewRectToDevice)(DVPageView view, const _t_DUFixedRect* rect,
                           FindDeviceRect* device) = nullptr;
  void (*viewScrollToRect)(DVPageView view, const FindDeviceRect* rect, DUBool favorLeft,
                           DUBool favorTop, int32_t margin) = nullptr;
  void (*viewInvalidate)(DVPageView view, const FindDeviceRect* rect) = nullptr;
  // Reads the page's text for the view and repaints the selection's area.
  void (*viewInvalidateText)(DVPageView view, DDTextSelect sel) = nullptr;
  void (*viewHighlightText)(DVPageView view, DDTextSelect sel,
                            const _t_DDColorValue* color) = nullptr;
  DDPage (*acquirePage)(DDDoc doc, int32_t page) = nullptr;
  void (*releasePage)(DDPage page) = nullptr;
  DDDoc (*pageGetDoc)(DDPage page) = nullptr;
  DDTextSelect (*selectRanges)(DDPage page, const _t_DDTextRange* ranges, int32_t count) = nullptr;
  void (*selectDestroy)(DDTextSelect sel) = nullptr;
  void (*selectBounds)(DDTextSelect sel, _t_DUFixedRect* rect) = nullptr;
};

// Set once by the plug-in's set-up.
FindHost& FindHostProcs();
