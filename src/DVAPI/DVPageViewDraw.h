// Drawing over a page view: invalidation, immediate drawing, feedback
// shapes in the draw colour, mouse position and rectangle drags with
// snapping, the tracking overlay, assistant views, pop-up menus and the
// input-method position. Coordinates are device pixels of the working page.
#pragma once

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVSysCursor.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// A device quadrilateral: four corner points.
struct _t_Quad {
  int32_t tlh, tlv, trh, trv, blh, blv, brh, brv;
};
static_assert(sizeof(_t_Quad) == 32);

// Parameters of a snapped rectangle drag in page space.
struct _t_DVDragRectParams {
  uint64_t size;
  DVPageView pageView; // null: the drag answers 0
  int32_t xStart;
  int32_t yStart;
  _t_DUFixedRect* startRect;
  _t_DUFixedRect* resultRect;
  int16_t dragType;
  uint8_t pad42[6];
  DVRect* extrema; // or null
  DVCursor* cursorArray;
  int32_t nCursors;
  uint8_t pad68[4];
  void* proc; // carried, not called
};
static_assert(sizeof(_t_DVDragRectParams) == 80);
static_assert(offsetof(_t_DVDragRectParams, size) == 0);
static_assert(offsetof(_t_DVDragRectParams, pageView) == 8);
static_assert(offsetof(_t_DVDragRectParams, xStart) == 16);
static_assert(offsetof(_t_DVDragRectParams, yStart) == 20);
static_assert(offsetof(_t_DVDragRectParams, startRect) == 24);
static_assert(offsetof(_t_DVDragRectParams, resultRect) == 32);
static_assert(offsetof(_t_DVDragRectParams, dragType) == 40);
static_assert(offsetof(_t_DVDragRectParams, extrema) == 48);
static_assert(offsetof(_t_DVDragRectParams, cursorArray) == 56);
static_assert(offsetof(_t_DVDragRectParams, nCursors) == 64);
static_assert(offsetof(_t_DVDragRectParams, proc) == 72);

// Null rectangles mean the whole view.
void DVPageViewInvalidateRect(DVPageView view, const DVRect* rect);
void DVPageViewInvalidateViewRect(DVPageView view, const _t_DURealRect* rect);
void DVPageViewInvalidateSelection(DVPageView view, const DVRect* rect);
// Repaints at once; pending input stays queued.
void DVPageViewDrawNow(DVPageView view);

void DVPageViewGetColor(DVPageView view, _t_DDColorValue* color);
void DVPageViewSetColor(DVPageView view, const _t_DDColorValue* color);
void DVPageViewDrawRect(DVPageView view, const DVRect* rect);
void DVPageViewDrawRectOutline(DVPageView view, const DVRect* rect, int32_t lineWidth,
                               const DUFixed* dashArray, int32_t dashCount);
void DVPageViewDrawRectHandles(DVPageView view, const DVRect* rect, DUBool midPoints, DUBool thin);
void DVPageViewDrawRectOutlineWithHandles(DVPageView view, const DVRect* rect, DUBool midPoints,
                                          DUBool thin, const DUFixed* dashArray, int32_t dashCount);
void DVPageViewGhostRectOutline(DVPageView view, const DVRect* rect);
void DVPageViewInsetRect(DVPageView view, const DVRect* rect, DUBool down);
// These draw nothing.
void DVPageViewInvertRect(DVPageView view, const DVRect* rect, DUBool highlight);
void DVPageViewInvertRectOutline(DVPageView view, const DVRect* rect);
void DVPageViewInvertQuad(DVPageView view, const _t_Quad* quad, DUBool highlight);
void DVPageViewDrawPolygon(DVPageView view, const int32_t* x, const int32_t* y, uint32_t numPoints,
                           DUBool invert);
void DVPageViewDrawPolygonOutline(DVPageView view, const int32_t* x, const int32_t* y,
                                  uint32_t numPoints, DUBool invert);
void DVPageViewDrawDabObj(DVPageView view, DabObj obj, const DVRect* rect);
void DVPageViewDrawDabObjEx(DVPageView view, DabObj obj, const DVRect* rect,
                            const _t_DUFixedMatrix* matrix);
// For annotation handlers: the annotation as the engine shows it (its
// appearance, or the one made for display when it has none) into what the
// page view is drawing; rect is its device rectangle.
void OVPageViewDrawAnnot(DVPageView view, DDAnnot annot, const DVRect* rect);
void DVPageViewDrawPageToWindow(DVPageView view, void* unused, void* context,
                                const DVRect* updateRect, DDAnnot annotExclude);
void DVPageViewDrawLock(DVPageView view);

// Either output may be null.
void DVPageViewGetMousePosition(DVPageView view, int32_t* x, int32_t* y);
void DVPageViewGetMousePositionSnapped(DVPageView view, int32_t* x, int32_t* y, int16_t direction);
void DVPageViewSnapPoint(DVPageView view, int32_t* x, int32_t* y, int16_t direction);
void DVPageViewSnapPointEx(DVPageView view, _t_DUFixedPoint* point, int16_t direction);
// No effect.
void DVPageViewSnapRect(DVPageView view, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const DVRect* start, DVRect* result, int32_t handle, uint32_t modifiers,
                        const DVRect* extrema);
void DVPageViewDragOutNewRect(DVPageView view, int32_t xStart, int32_t yStart, DVRect* result);
// The drags that answer give the modifier flags at the end.
uint32_t DVPageViewDragOutNewRectSnapped(DVPageView view, int32_t xStart, int32_t yStart,
                                         DVRect* result, DVCursor* cursors, int16_t nCursors);
void DVPageViewDragRect(DVPageView view, int32_t xStart, int32_t yStart, const DVRect* start,
                        DVRect* result, int32_t dragType, const DVRect* extrema);
uint32_t DVPageViewDragRectSnapped(DVPageView view, int32_t xStart, int32_t yStart,
                                   const DVRect* start, DVRect* result, int32_t dragType,
                                   const DVRect* extrema, DVCursor* cursors, int16_t nCursors);
uint32_t DVPageViewDragRectSnappedEx(const _t_DVDragRectParams* params);
void DVPageViewDragRectAcross(DVPageView view, int32_t xStart, int32_t yStart, const DVRect* start,
                              DVRect* result, int32_t* pageNum, DUBool limitInPage);
void DVPageViewSnapRectAcross(DVPageView view, int32_t xStart, int32_t yStart, const DVRect* start,
                              DVRect* result, int32_t* pageNum, DUBool limitInPage);
// The across drags with the caller's feedback drawing; nothing for a null
// page view.
void OVPageViewSnapRectAcrossEx(DVPageView view, int32_t xStart, int32_t yStart,
                                const DVRect* start, DVRect* result, int32_t* pageNum,
                                int16_t limitInPage, DVDragRectAcrossDrawProc proc,
                                void* clientData);
void OVPageViewDragRectAcrossEx(DVPageView view, int32_t xStart, int32_t yStart,
                                const DVRect* start, DVRect* result, int32_t* pageNum,
                                int16_t limitInPage, DVDragRectAcrossDrawProc proc,
                                void* clientData);

void DVPageViewTrackingBegin(DVPageView view, DVPageViewTrackingProc proc, void* clientData);
// Null: the whole overlay. Repaints at once; pending input stays queued.
void DVPageViewTrackingDraw(DVPageView view, const _t_DVViewRectD* rect);
void DVPageViewTrackingEnd(DVPageView view);
DUBool DVPageViewIsTracking(DVPageView view, DVPageViewTrackingProc proc, void* clientData);
void* DVPageViewAddAssistantView(DVPageView view, DVAssistantViewDrawProc proc, void* clientData);
void DVPageViewRemoveAssistantView(DVPageView view, void* assistantView);
void DVPageViewDrawAssistantView(DVPageView view, void* assistantView, const _t_DURealRect* rect);

// Pops a viewer menu up at a screen point and answers the chosen item or
// null; installed by the menus.
using DVMenuPopUpProc = void* (*)(void* menu, int16_t x, int16_t y, DUBool flag, int32_t item);
// Answers the previous one.
DVMenuPopUpProc DVPageViewSetMenuPopUpProc(DVMenuPopUpProc proc);
void* DVPageViewDoPopupMenu(DVPageView view, void* menu, int16_t x, int16_t y, DUBool flag,
                            int32_t item);
void DVPageViewSetCompositionPosition(DVPageView view, const _t_DVPoint* point);

// Entries without effect: each shows a note naming itself.
void DVPageViewDrawNowWithTransition(DVPageView view, void* transition);
void DVPageViewSetWireframeDrawing(DVPageView view, DUBool on);
DUBool DVPageViewGetWireframeDrawing(DVPageView view);
void DVPageViewSuspendOffscreenDrawing(DVPageView view);
void DVPageViewResumeOffscreenDrawing(DVPageView view);
void DVPageViewShowControl(DVPageView view, DUAtom control, DUBool show);
void DVPageViewUpdateInfoPanel(DVPageView view, int32_t updateType, void* data);
DUBool DVPageViewGetNextView(DVPageView view, void* viewDef);
DUBool DVPageViewGetPixelInformationAtPoint(DVPageView view, int32_t x, int32_t y, void* info);
