// The older forms of viewer functions that plug-ins built against the older
// interface reach through the viewer table: 16-bit device coordinates, byte
// string titles. Each converts its arguments, calls the current form and
// converts the results back; those without a current counterpart only tell
// the user they are not implemented.
#pragma once

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVWindowHandle.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct _t_DVTool;
typedef struct _t_DVCursorRec* DVCursor;

void oldDVAppRegisterTool(const _t_DVTool* tool);
// The title is a byte string in the application's language encoding.
DVDoc oldDVDocOpenFromFile(DUPathName path, DUFileSys fileSys, const char* title);
DVDoc oldDVDocOpenFromDDDoc(DDDoc pdDoc, const char* title);

void oldDVPageViewGetAperture(DVPageView view, oldDVRect* rect);
void oldDVPageViewScrollTo(DVPageView view, int32_t x, int32_t y);
void oldDVPageViewScrollToRect(DVPageView view, const oldDVRect* rect, DUBool favorLeft,
                               DUBool favorTop, int32_t margin);
// Null invalidates the whole view.
void oldDVPageViewInvalidateRect(DVPageView view, const oldDVRect* rect);
void oldDVPageViewInvertRect(DVPageView view, const oldDVRect* rect, DUBool highlight);
void oldDVPageViewInvertRectOutline(DVPageView view, const oldDVRect* rect);
void oldDVPageViewDrawRectOutline(DVPageView view, const oldDVRect* rect, int32_t lineWidth,
                                  const DUFixed* dashArray, int32_t dashCount);
void oldDVPageViewDrawRect(DVPageView view, const oldDVRect* rect);
void oldDVPageViewGetMousePosition(DVPageView view, int16_t* x, int16_t* y);
void oldDVPageViewDragOutNewRect(DVPageView view, int32_t xStart, int32_t yStart,
                                 oldDVRect* result);
void oldDVPageViewDragRect(DVPageView view, int16_t xStart, int16_t yStart, const oldDVRect* start,
                           oldDVRect* result, int32_t dragType, const oldDVRect* extrema);
void oldDVPageViewPointToDevice(DVPageView view, const _t_DUFixedPoint* point, int16_t* x,
                                int16_t* y);
void oldDVPageViewDevicePointToPage(DVPageView view, int32_t x, int32_t y, _t_DUFixedPoint* point);
void oldDVPageViewRectToDevice(DVPageView view, const _t_DUFixedRect* rect, oldDVRect* devRect);
void oldDVPageViewDeviceRectToPage(DVPageView view, const oldDVRect* devRect, _t_DUFixedRect* rect);

DVWindow oldDVWindowNewFromPlatformThing(void* thing, void* params, void* unused);
// Copies at most size - 1 bytes of the UTF-8 title and a zero, never a part
// of a character; answers the whole title's length in bytes (0 when there
// is none). A null buffer or a size below 1 gets nothing written.
int32_t oldDVWindowGetTitle(DVWindow window, char* buffer, int32_t size);
void oldDVWindowSetTitle(DVWindow window, const char* title);
void oldDVWindowGetFrame(DVWindow window, oldDVRect* rect);
void oldDVWindowSetFrame(DVWindow window, const oldDVRect* rect);
void oldDVWindowGetInterior(DVWindow window, oldDVRect* rect);
void oldDVWindowInvalidateRect(DVWindow window, const oldDVRect* rect);

void oldDVPageViewDrawDabObj(DVPageView view, DabObj obj, const oldDVRect* rect);
void oldDVPageViewInsetRect(DVPageView view, const oldDVRect* rect, DUBool down);
void oldDVPageViewDrawDabObjEx(DVPageView view, DabObj obj, const oldDVRect* rect,
                               const _t_DUFixedMatrix* matrix);
void oldDVPageViewDeviceRectToPageRZ(DVPageView view, uint32_t flags, int32_t xHot, int32_t yHot,
                                     const oldDVRect* devRect, _t_DUFixedRect* rect);
void oldDVPageViewGetGrayRect(DVPageView view, oldDVRect* rect);
void oldDVPageViewGhostRectOutline(DVPageView view, const oldDVRect* rect);
void oldDVPageViewSnapPoint(DVPageView view, int16_t* x, int16_t* y, int16_t direction);
void oldDVPageViewGetMousePositionSnapped(DVPageView view, int16_t* x, int16_t* y,
                                          int16_t direction);
uint32_t oldDVPageViewDragOutNewRectSnapped(DVPageView view, int32_t xStart, int32_t yStart,
                                            oldDVRect* result, DVCursor* cursors, int16_t nCursors);
uint32_t oldDVPageViewDragRectSnapped(DVPageView view, int16_t xStart, int16_t yStart,
                                      const oldDVRect* start, oldDVRect* result, int32_t dragType,
                                      const oldDVRect* extrema, DVCursor* cursors,
                                      int16_t nCursors);
int16_t oldDVRectHandleHitTest(const oldDVRect* rect, DUBool midHandles, int32_t x, int32_t y);
void oldDVPageViewDrawRectOutlineWithHandles(DVPageView view, const oldDVRect* rect,
                                             DUBool midPoints, DUBool thin,
                                             const DUFixed* dashArray, int32_t dashCount);
void oldDVPageViewSnapRect(DVPageView view, int16_t left, int16_t top, int16_t right,
                           int16_t bottom, const oldDVRect* start, oldDVRect* result,
                           int32_t handle, uint32_t modifiers, const oldDVRect* extrema);

// Older forms without a current counterpart: a note, then the answer the
// older interface expects.
void* oldDVDocOpenFromFileWithParams();
void* oldDVDocOpenFromDDDocWithParams();
void* oldDVDocGetSelectionServerByType();
// True, so that an older plug-in goes on as if its server were registered.
DUBool oldDVDocRegisterSelectionServer();
void oldDVAppRegisterForPageViewDrawing();
void oldDVAppRegisterForPageViewClicks();
void oldDVAppRegisterForPageViewAdjustCursor();
void* oldDVWindowNew();
void oldDVDocPrintPagesWithParams();
void* oldDVDocOpenFromDUFileWithParams();
void oldDVDocGetViewDef();
void oldDVDocSetViewDef();
void* oldDVPageViewDoPopupMenu();
void oldDVWindowGetMinMaxSize();
void oldDVWindowSetMinMaxSize();
int32_t oldDVAppOpenDialog();
int32_t oldDVAppSaveDialog();
int32_t oldDVAppChooseFolderDialog();
