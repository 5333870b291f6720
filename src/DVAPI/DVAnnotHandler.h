// Annotation handlers: the record that gives one annotation subtype its
// behaviour in the page view, and the registry of kept copies.
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

struct _t_DVAnnotHandler;

// The size value that marks the older form, with 16-bit click and cursor
// coordinates; it is also that form's length in bytes.
inline constexpr uint64_t kDVAnnotHandlerOlderFormSize = 208;

// The click record handed to DoClickEx and DoRightClickEx.
struct _t_DVAnnotClickParams {
  uint64_t size; // 24
  int32_t x;
  int32_t y;
  int16_t flags;
  int16_t clicks;
  DUAtom toolType; // the active tool's type, -1 when none
};
static_assert(sizeof(_t_DVAnnotClickParams) == 24);
static_assert(offsetof(_t_DVAnnotClickParams, x) == 8);
static_assert(offsetof(_t_DVAnnotClickParams, y) == 12);
static_assert(offsetof(_t_DVAnnotClickParams, flags) == 16);
static_assert(offsetof(_t_DVAnnotClickParams, clicks) == 18);
static_assert(offsetof(_t_DVAnnotClickParams, toolType) == 20);

// The cursor record handed to AdjustCursorEx.
struct _t_DVAnnotCursorParams {
  uint64_t size; // 24
  int32_t x;
  int32_t y;
  DUAtom toolType;
  uint8_t pad20[4];
};
static_assert(sizeof(_t_DVAnnotCursorParams) == 24);
static_assert(offsetof(_t_DVAnnotCursorParams, toolType) == 16);

typedef _t_DVAnnotHandler* DVAnnotHandler;

typedef DUBool (*oldDVAnnotDoClickProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view,
                                        int16_t x, int16_t y, int16_t flags, int16_t clicks);
typedef DUBool (*oldDVAnnotAdjustCursorProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view,
                                             int16_t x, int16_t y);
typedef DUBool (*oldDVAnnotPtInAnnotViewBBoxProc)(DVAnnotHandler handler, DVPageView view,
                                                  DDAnnot annot, int16_t x, int16_t y);
typedef void (*oldDVAnnotGetAnnotViewBBoxProc)(DVAnnotHandler handler, DVPageView view,
                                               DDAnnot annot, oldDVRect* rect);
typedef void (*DVAnnotNotifySelectionProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view);
typedef void (*DVAnnotDrawProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view);
typedef DUAtom (*DVAnnotGetTypeProc)(DVAnnotHandler handler);
typedef void (*DVAnnotDoPropertiesProc)(DVAnnotHandler handler, DDAnnot annot, DVDoc doc);
typedef DUBool (*oldDVAnnotDoKeyDownProc)(DVAnnotHandler handler, DDAnnot annot, uint16_t key,
                                          int16_t flags);
typedef int32_t (*DVAnnotGetLayerProc)(DVAnnotHandler handler, DDAnnot annot);
typedef void (*DVAnnotCursorEnterExitProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view);
typedef DDAnnot (*DVAnnotCopyProc)(DVAnnotHandler handler, DVDoc fromDoc, DDAnnot annot,
                                   DVDoc toDoc);
typedef DUBool (*DVAnnotCanPerformOpProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view,
                                          int16_t op, void* data);
typedef DUBool (*DVAnnotPerformOpProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view,
                                       int16_t op, void* data);
typedef DUBool (*DVAnnotDoKeyDownProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view,
                                       uint16_t key, int16_t flags);
typedef void (*DVAnnotDrawInRectProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view,
                                      const DVRect* updateRect);
typedef DUBool (*DVAnnotDoClickProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view,
                                     int32_t x, int32_t y, int32_t flags, int32_t clicks);
typedef DUBool (*DVAnnotAdjustCursorProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view,
                                          int32_t x, int32_t y);
typedef DUBool (*DVAnnotPtInAnnotViewBBoxProc)(DVAnnotHandler handler, DVPageView view,
                                               DDAnnot annot, int32_t x, int32_t y);
typedef void (*DVAnnotGetAnnotViewBBoxProc)(DVAnnotHandler handler, DVPageView view, DDAnnot annot,
                                            DVRect* rect);
typedef void (*DVAnnotDoPropertiesExProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view);
typedef int32_t (*DVAnnotGetLayerExProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view);
typedef DUBool (*DVAnnotDoClickExProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view,
                                       const _t_DVAnnotClickParams* params);
typedef DUBool (*DVAnnotAdjustCursorExProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view,
                                            const _t_DVAnnotCursorParams* params);
typedef void (*DVAnnotGetTooltipProc)(DVAnnotHandler handler, DDAnnot annot, DVPageView view);

// A zeroed record with the slots the handler serves; empty slots are not
// served. Slots 0-200 make up the older form.
struct _t_DVAnnotHandler {
  uint64_t size; // 208: older form; anything else: current form
  void* reserved8;
  oldDVAnnotDoClickProc oldDoClick;
  oldDVAnnotAdjustCursorProc oldAdjustCursor;
  oldDVAnnotPtInAnnotViewBBoxProc oldPtInAnnotViewBBox;
  oldDVAnnotGetAnnotViewBBoxProc oldGetAnnotViewBBox;
  DVAnnotNotifySelectionProc NotifyAnnotRemovedFromSelection;
  DVAnnotNotifySelectionProc NotifyAnnotAddedToSelection;
  DVAnnotDrawProc Draw;
  void* reserved72;
  DVAnnotGetTypeProc GetType; // -1: none
  void* reserved88;
  DVAnnotDoPropertiesProc DoProperties;
  oldDVAnnotDoKeyDownProc oldDoKeyDown;
  DVAnnotGetLayerProc GetLayer;
  DVAnnotCursorEnterExitProc CursorEnter;
  DVAnnotCursorEnterExitProc CursorExit;
  DVAnnotCopyProc Copy;
  oldDVAnnotDoClickProc oldDoRightClick;
  void* reserved152[2];
  DVAnnotCanPerformOpProc CanPerformOp;
  DVAnnotPerformOpProc PerformOp;
  DVAnnotDoKeyDownProc DoKeyDown;
  DVAnnotDrawInRectProc DrawInRect;
  void* reserved200;
  DVAnnotDoClickProc DoClick;
  DVAnnotAdjustCursorProc AdjustCursor;
  DVAnnotPtInAnnotViewBBoxProc PtInAnnotViewBBox;
  DVAnnotGetAnnotViewBBoxProc GetAnnotViewBBox;
  DVAnnotDoClickProc DoRightClick;
  DVAnnotDrawInRectProc DrawInRectEx;
  void* reserved256[4];
  DVAnnotDoPropertiesExProc DoPropertiesEx;
  DVAnnotGetLayerExProc GetLayerEx;
  DVAnnotDoClickExProc DoClickEx;
  DVAnnotDoClickExProc DoRightClickEx;
  DVAnnotAdjustCursorExProc AdjustCursorEx;
  void* reserved328[2];
  DVAnnotGetTooltipProc GetTooltip;
};
static_assert(sizeof(_t_DVAnnotHandler) == 352);
static_assert(offsetof(_t_DVAnnotHandler, oldDoClick) == 16);
static_assert(offsetof(_t_DVAnnotHandler, oldAdjustCursor) == 24);
static_assert(offsetof(_t_DVAnnotHandler, oldPtInAnnotViewBBox) == 32);
static_assert(offsetof(_t_DVAnnotHandler, oldGetAnnotViewBBox) == 40);
static_assert(offsetof(_t_DVAnnotHandler, NotifyAnnotRemovedFromSelection) == 48);
static_assert(offsetof(_t_DVAnnotHandler, NotifyAnnotAddedToSelection) == 56);
static_assert(offsetof(_t_DVAnnotHandler, Draw) == 64);
static_assert(offsetof(_t_DVAnnotHandler, GetType) == 80);
static_assert(offsetof(_t_DVAnnotHandler, DoProperties) == 96);
static_assert(offsetof(_t_DVAnnotHandler, oldDoKeyDown) == 104);
static_assert(offsetof(_t_DVAnnotHandler, GetLayer) == 112);
static_assert(offsetof(_t_DVAnnotHandler, CursorEnter) == 120);
static_assert(offsetof(_t_DVAnnotHandler, CursorExit) == 128);
static_assert(offsetof(_t_DVAnnotHandler, Copy) == 136);
static_assert(offsetof(_t_DVAnnotHandler, oldDoRightClick) == 144);
static_assert(offsetof(_t_DVAnnotHandler, CanPerformOp) == 168);
static_assert(offsetof(_t_DVAnnotHandler, PerformOp) == 176);
static_assert(offsetof(_t_DVAnnotHandler, DoKeyDown) == 184);
static_assert(offsetof(_t_DVAnnotHandler, DrawInRect) == 192);
static_assert(offsetof(_t_DVAnnotHandler, reserved200) == 200);
static_assert(offsetof(_t_DVAnnotHandler, DoClick) == 208);
static_assert(offsetof(_t_DVAnnotHandler, AdjustCursor) == 216);
static_assert(offsetof(_t_DVAnnotHandler, PtInAnnotViewBBox) == 224);
static_assert(offsetof(_t_DVAnnotHandler, GetAnnotViewBBox) == 232);
static_assert(offsetof(_t_DVAnnotHandler, DoRightClick) == 240);
static_assert(offsetof(_t_DVAnnotHandler, DrawInRectEx) == 248);
static_assert(offsetof(_t_DVAnnotHandler, reserved256) == 256);
static_assert(offsetof(_t_DVAnnotHandler, DoPropertiesEx) == 288);
static_assert(offsetof(_t_DVAnnotHandler, GetLayerEx) == 296);
static_assert(offsetof(_t_DVAnnotHandler, DoClickEx) == 304);
static_assert(offsetof(_t_DVAnnotHandler, DoRightClickEx) == 312);
static_assert(offsetof(_t_DVAnnotHandler, AdjustCursorEx) == 320);
static_assert(offsetof(_t_DVAnnotHandler, GetTooltip) == 344);

// Whether a kept record is of the older form, whose later slots are never
// read.
inline bool DVAnnotHandlerIsOlderForm(const _t_DVAnnotHandler* handler)
{
  return handler->size == kDVAnnotHandlerOlderFormSize;
}

// Keeps a copy of the record; a subtype already kept is overwritten in
// place, so existing handles run the new procedures. Only the bytes the
// older form covers are read from a record whose size marks it (all 352
// otherwise); the rest is zeroed. Ignored without GetType or when it
// answers -1.
void DVAppRegisterAnnotHandler(const _t_DVAnnotHandler* handler);
// Moves on every registration, so that what was derived from the handlers
// (layers, rectangles) can be kept until it moves.
uint64_t DVAnnotHandlerGeneration();
// The older entry of the served table; the same.
void oldDVAppRegisterAnnotHandler(const _t_DVAnnotHandler* handler);
// The first kept handler of that subtype, or null.
DVAnnotHandler DVAppGetAnnotHandlerByName(DUAtom subtype);
// Answer 0 to stop.
typedef DUBool (*DVAnnotHandlerEnumProc)(DVAnnotHandler handler, void* clientData);
void DVAppEnumAnnotHandlers(DVAnnotHandlerEnumProc proc, void* clientData);
// The handler of the annotation's subtype; null when the subtype cannot be
// read or has none.
DVAnnotHandler DVAnnotGetHandler(DDAnnot annot);

// Through DoPropertiesEx (current form) with the document's page view,
// else DoProperties. The second argument is not read.
void DVDocDoAnnotProperties(DVDoc doc, void* unused, DDAnnot annot);
