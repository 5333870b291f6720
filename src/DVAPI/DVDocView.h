// A document's page views and window, its view mode and its view
// definition. Null documents answer 0 or null, or do nothing.
#pragma once

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVWindowHandle.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

struct _t_DVDocViewDef {
  uint64_t size;
  uint16_t bringToFront;
  uint16_t usePageViewInfo;
  int16_t pageViewLayoutMode;
  int32_t pageViewPageNum;
  int32_t pageViewZoomType;
  DUFixed pageViewZoom;
  int32_t pageViewX;
  int32_t pageViewY;
  uint16_t pageViewStartThread;
  int32_t pageViewThreadIndex;
  uint8_t pageViewBead[8];
  uint16_t useOverViewInfo;
  int16_t overViewMode;
  int16_t overViewPos;
  int32_t overViewX;
  int32_t overViewY;
  uint16_t useWindowInfo;
  DVRect windowFrame;
  uint16_t unused;
  char* unusedString;
};
static_assert(sizeof(_t_DVDocViewDef) == 104);
static_assert(offsetof(_t_DVDocViewDef, bringToFront) == 8);
static_assert(offsetof(_t_DVDocViewDef, usePageViewInfo) == 10);
static_assert(offsetof(_t_DVDocViewDef, pageViewLayoutMode) == 12);
static_assert(offsetof(_t_DVDocViewDef, pageViewPageNum) == 16);
static_assert(offsetof(_t_DVDocViewDef, pageViewZoomType) == 20);
static_assert(offsetof(_t_DVDocViewDef, pageViewZoom) == 24);
static_assert(offsetof(_t_DVDocViewDef, pageViewX) == 28);
static_assert(offsetof(_t_DVDocViewDef, pageViewY) == 32);
static_assert(offsetof(_t_DVDocViewDef, pageViewStartThread) == 36);
static_assert(offsetof(_t_DVDocViewDef, pageViewThreadIndex) == 40);
static_assert(offsetof(_t_DVDocViewDef, pageViewBead) == 44);
static_assert(offsetof(_t_DVDocViewDef, useOverViewInfo) == 52);
static_assert(offsetof(_t_DVDocViewDef, overViewMode) == 54);
static_assert(offsetof(_t_DVDocViewDef, overViewPos) == 56);
static_assert(offsetof(_t_DVDocViewDef, overViewX) == 60);
static_assert(offsetof(_t_DVDocViewDef, overViewY) == 64);
static_assert(offsetof(_t_DVDocViewDef, useWindowInfo) == 68);
static_assert(offsetof(_t_DVDocViewDef, windowFrame) == 72);
static_assert(offsetof(_t_DVDocViewDef, unused) == 88);
static_assert(offsetof(_t_DVDocViewDef, unusedString) == 96);

DVPageView DVDocGetPageView(DVDoc doc);
int64_t DVDocGetNumPageViews(DVDoc doc);
// Null past the end.
DVPageView DVDocGetNthPageView(DVDoc doc, int64_t index);
DVWindow DVDocGetDVWindow(DVDoc doc);
// 1 for a document.
int32_t DVDocGetNumWindows(DVDoc doc);
// The document's window for index 0, null otherwise.
DVWindow DVDocGetNthWindow(DVDoc doc, int32_t index);
// The document's engine word finder (kept by the document), or null.
DDWordFinder DVDocGetWordFinder(DVDoc doc);
// Brings the document's window and tab to the front: a member shown in a
// portfolio through its portfolio's tab; an external document is left
// alone.
void YuAVDocActivate(DVDoc doc);
// Clears the focus annotation of each of the document's page views.
void YuClearDocFocus(DVDoc doc);
// The document's line-weight display flag; false for null. The setter
// reads the flag's low byte.
DUBool YuDocIsShowLineWeights(DVDoc doc);
void YuDocSetShowLineWeights(DVDoc doc, DUBool show);

// The view mode is always read as 0; setting 1 hides the navigation
// panels, 2, 3 and 7 show "Thumbnail", "Bookmark" or "Attachment" alone.
int16_t DVDocGetViewMode(DVDoc doc);
void DVDocSetViewMode(DVDoc doc, int32_t mode);
int16_t DVDocGetSplitterPosition(DVDoc doc);
void DVDocSetSplitterPosition(DVDoc doc, int16_t position);

// Engine errors while filling or applying reach the caller.
void DVDocGetViewDef(DVDoc doc, _t_DVDocViewDef* viewDef);
void DVDocSetViewDef(DVDoc doc, const _t_DVDocViewDef* viewDef);
