// The page view API: current and working page, navigation, zoom in fixed
// steps and fit modes, rotation, layout mode, change brackets, rulers and
// the visible area. Each entry checks its handle and forwards to the page
// view or its layout; page-number queries answer -1 for a null handle.
#pragma once

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/DVWindowHandle.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

int32_t DVPageViewGetCurPageNo(DVPageView view);
void DVPageViewSetCurPageNo(DVPageView view, int32_t page);
int32_t DVPageViewGetNumPages(DVPageView view);
int32_t DVPageViewGetPageNum(DVPageView view);
// Answers the previous working page.
int32_t DVPageViewSetPageNum(DVPageView view, int32_t page);
// Kept by the layout: not released by the caller.
DDPage DVPageViewGetPage(DVPageView view);
int32_t DVPageViewGetFirstVisiblePageNum(DVPageView view);
int32_t DVPageViewGetLastVisiblePageNum(DVPageView view);
DUBool DVPageViewPageNumIsVisible(DVPageView view, int32_t page);
int32_t DVPageViewGetFirstPreparedPageNum(DVPageView view);
int32_t DVPageViewGetLastPreparedPageNum(DVPageView view);
DUBool DVPageViewPageNumIsPrepared(DVPageView view, int32_t page);
// Only in the page organiser; up to capacity page numbers are written.
int32_t DVPageViewGetSelectedPages(DVPageView view, int32_t* pages, int32_t capacity);

void DVPageViewGoTo(DVPageView view, int32_t page);
void DVPageViewScrollTo(DVPageView view, int32_t x, int32_t y);
void DVPageViewScrollToRect(DVPageView view, const DVRect* rect, DUBool favorLeft, DUBool favorTop,
                            int32_t margin);
void DVPageViewScrollToAnnot(DVPageView view, DDAnnot annot);
void DVPageViewGoBack(DVPageView view);
void DVPageViewGoForward(DVPageView view);
void DVPageViewReadPageUp(DVPageView view);
void DVPageViewReadPageDown(DVPageView view);

DUFixed DVPageViewGetZoom(DVPageView view);
int32_t DVPageViewGetZoomType(DVPageView view);
void DVPageViewZoomTo(DVPageView view, int32_t zoomType, DUFixed scale);
void DVPageViewRotateTo(DVPageView view, int16_t rotation);
int16_t DVPageViewGetRotate(DVPageView view);

int16_t DVPageViewGetLayoutMode(DVPageView view);
// Modes 1 to 7; others are ignored.
void DVPageViewSetLayoutMode(DVPageView view, int16_t mode);
void DVPageViewBeginOperation(DVPageView view);
void DVPageViewEndOperation(DVPageView view);
DUBool DVPageViewIsRulerShown(DVPageView view);
void DVPageViewShowRuler(DVPageView view, DUBool show);
void DVPageViewGetAperture(DVPageView view, DVRect* rect);
void DVPageViewGetGrayRect(DVPageView view, DVRect* rect);
void DVPageViewGetPageRect(DVPageView view, DVRect* rect);
DVDoc DVPageViewGetDVDoc(DVPageView view);
DVWindow DVPageViewGetDVWindow(DVPageView view);
