// Conversions between the page, info, view and device spaces of a page
// view's working page, its matrices and the rotation and zoom forms of
// NoZoom/NoRotate annotations. A null handle writes nothing; a page view
// without a layout answers zeros.
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// The result depends on the working page, so choose that with DVPageViewSetPageNum first.
// DVPageViewUseDestInfo sets it again after zooming, since a new zoom may have rebuilt the layout.
void DVPageViewPointToDevice(DVPageView view, const _t_DUFixedPoint* point, int32_t* x, int32_t* y);
// Device coordinates are whole pixels, so a page point sent to the device and back may not return
// exactly.
void DVPageViewDevicePointToPage(DVPageView view, int32_t x, int32_t y, _t_DUFixedPoint* point);
// The vertical order differs between the two rectangles: fitRectZoom takes a page height as top
// minus bottom and a device height as bottom minus top. A page rectangle with bottom 100 and top
// 300 is 200 high.
void DVPageViewRectToDevice(DVPageView view, const _t_DUFixedRect* rect, DVRect* devRect);
// The destination code uses this to turn the visible aperture into page coordinates, so the
// working page must be the one the destination is meant for.
void DVPageViewDeviceRectToPage(DVPageView view, const DVRect* devRect, _t_DUFixedRect* rect);
void DVPageViewDeviceToInfo(DVPageView view, int32_t x, int32_t y, _t_DUFixedPoint* info);
void DVPageViewInfoToDevice(DVPageView view, const _t_DUFixedPoint* info, int32_t* x, int32_t* y);
void DVPageViewPointToInfo(DVPageView view, const _t_DUFixedPoint* point, _t_DUFixedPoint* info);
void DVPageViewInfoToPoint(DVPageView view, const _t_DUFixedPoint* info, _t_DUFixedPoint* point);
// Either output may be null.
void DVPageViewPointToView(DVPageView view, const _t_DUFixedPoint* point, float* x, float* y);
void DVPageViewViewPointToPage(DVPageView view, float x, float y, _t_DUFixedPoint* point);
void DVPageViewRectToView(DVPageView view, const _t_DUFixedRect* rect, _t_DURealRect* viewRect);
void DVPageViewViewRectToPage(DVPageView view, const _t_DURealRect* viewRect, _t_DUFixedRect* rect);
// Either output may be null.
void DVPageViewDevicePointToView(DVPageView view, int32_t x, int32_t y, float* viewX, float* viewY);
void DVPageViewViewPointToDevice(DVPageView view, float viewX, float viewY, int32_t* x, int32_t* y);
void DVPageViewDeviceRectToView(DVPageView view, const DVRect* devRect, _t_DURealRect* viewRect);
void DVPageViewViewRectToDevice(DVPageView view, const _t_DURealRect* viewRect, DVRect* devRect);

void DVPageViewGetPageToDevMatrix(DVPageView view, _t_DUFixedMatrix* matrix);
void DVPageViewGetRealPageToDevMatrix(DVPageView view, _t_DURealMatrix* matrix);
void DVPageViewGetDevToPageMatrix(DVPageView view, _t_DUFixedMatrix* matrix);
void DVPageViewGetPageToViewMatrix(DVPageView view, _t_DUFixedMatrix* matrix);
void DVPageViewGetRealPageToViewMatrix(DVPageView view, _t_DURealMatrix* matrix);
// Either output may be null.
void DVPageViewGetPageToDevScaling(DVPageView view, float* xScale, float* yScale);

// Neither rect nor matrix is const, so the caller's rectangle may be changed in place; keep a copy
// if the original is still needed.
void DVPageViewTransformRectRZ(DVPageView view, uint32_t flags, _t_DUFixedRect* rect,
                               _t_DUFixedMatrix* matrix);
void DVPageViewTransformRectRZEx(DVPageView view, uint32_t flags, _t_DURealRect* rect,
                                 _t_DURealMatrix* matrix);
void DVPageViewDeviceRectToPageRZ(DVPageView view, uint32_t flags, int32_t xHot, int32_t yHot,
                                  const DVRect* devRect, _t_DUFixedRect* rect);
// Here rect is const and only read; the answer comes back in matrix alone.
void DVPageViewAppearanceGetDVMatrix(DVPageView view, uint32_t flags, DabObj appearance,
                                     const _t_DUFixedRect* rect, _t_DUFixedMatrix* matrix);
