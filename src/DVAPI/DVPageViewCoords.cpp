/*
 * Converts points, rectangles and matrices between page, device, info and view space by handing
 * each call to the view's layout. Every entry first tests the pointers it cannot do without, then
 * goes through convert, which finds the layout and its working page. The caller therefore meets
 * three outcomes: a result, zeros for a view without a layout, or outputs left untouched for a
 * null handle or a missing required pointer. Nothing reports which of them happened. Where the
 * layout works in real numbers and the entry in fixed ones, the conversion is done here.
 */
#include "DVAPI/DVPageViewCoords.h"

#include "Common/FixedConv.h"
#include "DVAPI/DVPageViewImpl.h"

#include <folvane/du.h>

namespace {

// Calls fn(layout, working page) for a page view with a layout, zero() for
// one without; nothing for a null handle.
template <class Fn, class Zero> void convert(DVPageView view, Fn&& fn, Zero&& zero)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  if (!impl)
    return;
  DVPageLayoutImpl* layout = impl->pageLayout();
  if (!layout) {
    zero();
    return;
  }
  // The working page is read at each call, so the same point can convert differently once the view
  // has moved to another page. The callbacks run before convert returns, which is why they may
  // capture the caller's locals by reference.
  fn(*layout, static_cast<int32_t>(layout->getLogicalPageNum()));
}

// Accepts null, although the entries below have already tested the pointers they pass.
template <class T> void clear(T* out)
{
  if (out)
    *out = T{};
}

// Info points are real numbers in the layout and fixed ones at these entries; this and realPoint
// are the two directions.
_t_DUFixedPoint fixedPoint(QPointF point)
{
  return {FloatToDUFixed(point.x()), FloatToDUFixed(point.y())};
}

QPointF realPoint(const _t_DUFixedPoint& point)
{
  return {DUFixedToFloat(point.h), DUFixedToFloat(point.v)};
}

} // namespace

void DVPageViewPointToDevice(DVPageView view, const _t_DUFixedPoint* point, int32_t* x, int32_t* y)
{
  // One missing pointer stops the whole conversion, so the other coordinate is not written either.
  // DVPageViewPointToView is more lenient and takes a null for x or y.
  if (!point || !x || !y)
    return;
  convert(
      view, [&](DVPageLayoutImpl& l, int32_t page) { l.pointToDevice(*point, x, y, page); },
      [&] { *x = *y = 0; });
}

void DVPageViewDevicePointToPage(DVPageView view, int32_t x, int32_t y, _t_DUFixedPoint* point)
{
  if (!point)
    return;
  // The reverse of DVPageViewPointToDevice, for the same working page; going there and back may
  // not return the exact point, since device coordinates are whole numbers.
  convert(
      view, [&](DVPageLayoutImpl& l, int32_t page) { l.devicePointToPage(x, y, point, page); },
      [&] { clear(point); });
}

void DVPageViewRectToDevice(DVPageView view, const _t_DUFixedRect* rect, DVRect* devRect)
{
  if (!rect || !devRect)
    return;
  convert(
      view, [&](DVPageLayoutImpl& l, int32_t page) { l.rectToDevice(*rect, devRect, page); },
      [&] { clear(devRect); });
}

void DVPageViewDeviceRectToPage(DVPageView view, const DVRect* devRect, _t_DUFixedRect* rect)
{
  if (!devRect || !rect)
    return;
  convert(
      view, [&](DVPageLayoutImpl& l, int32_t page) { l.deviceRectToPage(*devRect, rect, page); },
      [&] { clear(rect); });
}

void DVPageViewDeviceToInfo(DVPageView view, int32_t x, int32_t y, _t_DUFixedPoint* info)
{
  if (!info)
    return;
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t page) {
        // The layout fills a real point first; *info is written once, after the conversion to
        // fixed.
        QPointF real;
        l.deviceToInfo(x, y, &real, page);
        *info = fixedPoint(real);
      },
      [&] { clear(info); });
}

void DVPageViewInfoToDevice(DVPageView view, const _t_DUFixedPoint* info, int32_t* x, int32_t* y)
{
  if (!info || !x || !y)
    return;
  // The fixed point is turned into a real one before the layout sees it, the reverse of
  // DVPageViewDeviceToInfo.
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t page) { l.infoToDevice(realPoint(*info), x, y, page); },
      [&] { *x = *y = 0; });
}

void DVPageViewPointToInfo(DVPageView view, const _t_DUFixedPoint* point, _t_DUFixedPoint* info)
{
  if (!point || !info)
    return;
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t page) {
        QPointF real;
        l.pointToInfo(*point, &real, page);
        *info = fixedPoint(real);
      },
      [&] { clear(info); });
}

void DVPageViewInfoToPoint(DVPageView view, const _t_DUFixedPoint* info, _t_DUFixedPoint* point)
{
  if (!info || !point)
    return;
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t page) { l.infoToPoint(realPoint(*info), point, page); },
      [&] { clear(point); });
}

void DVPageViewPointToView(DVPageView view, const _t_DUFixedPoint* point, float* x, float* y)
{
  if (!point)
    return;
  QPointF result;
  // Tells a null handle from a view without a layout. Both skip the conversion and leave result at
  // (0, 0), but the second sets any and has the zeros written, while the first leaves *x and *y
  // alone.
  bool any = false;
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t page) {
        result = l.pointToView(*point, page);
        any = true;
      },
      [&] { any = true; });
  if (!any)
    return;
  if (x)
    *x = static_cast<float>(result.x());
  if (y)
    *y = static_cast<float>(result.y());
}

void DVPageViewViewPointToPage(DVPageView view, float x, float y, _t_DUFixedPoint* point)
{
  if (!point)
    return;
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t page) {
        l.viewPointToPage({x, y}, point, page);
      },
      [&] { clear(point); });
}

void DVPageViewRectToView(DVPageView view, const _t_DUFixedRect* rect, _t_DURealRect* viewRect)
{
  if (!rect || !viewRect)
    return;
  // The layout answers with its own rectangle type, so the result is converted before it is
  // stored; DVPageViewViewRectToPage converts the other way before its call.
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t page) {
        *viewRect = ASRealRectFromNSRect(l.rectToView(*rect, page));
      },
      [&] { clear(viewRect); });
}

void DVPageViewViewRectToPage(DVPageView view, const _t_DURealRect* viewRect, _t_DUFixedRect* rect)
{
  if (!viewRect || !rect)
    return;
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t page) {
        l.viewRectToPage(NSRectFromASRealRect(*viewRect), rect, page);
      },
      [&] { clear(rect); });
}

void DVPageViewDevicePointToView(DVPageView view, int32_t x, int32_t y, float* viewX, float* viewY)
{
  QPointF result;
  bool any = false;
  // Device and view space are related without a page, so the working page goes unused, as in the
  // other conversions between these two.
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t) {
        result = l.devicePointToView(x, y);
        any = true;
      },
      [&] { any = true; });
  if (!any)
    return;
  if (viewX)
    *viewX = static_cast<float>(result.x());
  if (viewY)
    *viewY = static_cast<float>(result.y());
}

void DVPageViewViewPointToDevice(DVPageView view, float viewX, float viewY, int32_t* x, int32_t* y)
{
  if (!x || !y)
    return;
  // Both outputs are required here, while DVPageViewDevicePointToView lets the caller leave out
  // either one.
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t) {
        l.viewPointToDevice({viewX, viewY}, x, y);
      },
      [&] { *x = *y = 0; });
}

void DVPageViewDeviceRectToView(DVPageView view, const DVRect* devRect, _t_DURealRect* viewRect)
{
  if (!devRect || !viewRect)
    return;
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t) {
        *viewRect = ASRealRectFromNSRect(l.deviceRectToView(devRect));
      },
      [&] { clear(viewRect); });
}

void DVPageViewViewRectToDevice(DVPageView view, const _t_DURealRect* viewRect, DVRect* devRect)
{
  if (!viewRect || !devRect)
    return;
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t) {
        l.viewRectToDevice(NSRectFromASRealRect(*viewRect), devRect);
      },
      [&] { clear(devRect); });
}

void DVPageViewGetPageToDevMatrix(DVPageView view, _t_DUFixedMatrix* matrix)
{
  if (!matrix)
    return;
  // A view without a layout gives a matrix of zeros, not the identity: points put through it all
  // land on the origin. The same holds for the matrix entries below.
  convert(
      view, [&](DVPageLayoutImpl& l, int32_t page) { l.getPageToDevFixedMatrix(matrix, page); },
      [&] { clear(matrix); });
}

void DVPageViewGetRealPageToDevMatrix(DVPageView view, _t_DURealMatrix* matrix)
{
  if (!matrix)
    return;
  // The annotation hit tests compare this same layout matrix to notice a zoom or rotation, but ask
  // for it by their kept page's number.
  convert(
      view, [&](DVPageLayoutImpl& l, int32_t page) { l.getPageToDevRealMatrix(matrix, page); },
      [&] { clear(matrix); });
}

void DVPageViewGetDevToPageMatrix(DVPageView view, _t_DUFixedMatrix* matrix)
{
  if (!matrix)
    return;
  convert(
      view, [&](DVPageLayoutImpl& l, int32_t page) { l.getDevToPageFixedMatrix(matrix, page); },
      [&] { clear(matrix); });
}

void DVPageViewGetPageToViewMatrix(DVPageView view, _t_DUFixedMatrix* matrix)
{
  if (!matrix)
    return;
  convert(
      view, [&](DVPageLayoutImpl& l, int32_t page) { l.getPageToViewFixedMatrix(matrix, page); },
      [&] { clear(matrix); });
}

void DVPageViewGetRealPageToViewMatrix(DVPageView view, _t_DURealMatrix* matrix)
{
  if (!matrix)
    return;
  convert(
      view, [&](DVPageLayoutImpl& l, int32_t page) { l.getPagetoViewRealMatrix(matrix, page); },
      [&] { clear(matrix); });
}

void DVPageViewGetPageToDevScaling(DVPageView view, float* xScale, float* yScale)
{
  // Locals take the scaling, so that the layout gets two valid pointers even when the caller
  // leaves out one or both.
  float x = 0, y = 0;
  bool any = false;
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t) {
        l.getPageToDevScaling(&x, &y);
        any = true;
      },
      [&] { any = true; });
  if (!any)
    return;
  if (xScale)
    *xScale = x;
  if (yScale)
    *yScale = y;
}

void DVPageViewTransformRectRZ(DVPageView view, uint32_t flags, _t_DUFixedRect* rect,
                               _t_DUFixedMatrix* matrix)
{
  if (!rect || !matrix)
    return;
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t) {
        // The rectangle is both input and output. It is copied to real numbers, transformed there
        // and written back afterwards, so rect and matrix change just after the layout is done.
        _t_DURealRect real;
        _t_DURealMatrix realMatrix{};
        FixedRectToRealRect(rect, &real);
        l.transformRectRZ(flags, &real, &realMatrix);
        RealRectToFixedRect(&real, rect);
        RealMatrixToFixedMatrix(&realMatrix, matrix);
      },
      [&] {
        clear(rect);
        clear(matrix);
      });
}

void DVPageViewTransformRectRZEx(DVPageView view, uint32_t flags, _t_DURealRect* rect,
                                 _t_DURealMatrix* matrix)
{
  if (!rect || !matrix)
    return;
  // Works in the caller's own storage without the detour through copies, so the matrix reaches the
  // layout as the caller left it, not zeroed as in DVPageViewTransformRectRZ.
  convert(
      view, [&](DVPageLayoutImpl& l, int32_t) { l.transformRectRZ(flags, rect, matrix); },
      [&] {
        // The caller's input rectangle is overwritten with zeros too; keep a copy if it is needed
        // later.
        clear(rect);
        clear(matrix);
      });
}

void DVPageViewDeviceRectToPageRZ(DVPageView view, uint32_t flags, int32_t xHot, int32_t yHot,
                                  const DVRect* devRect, _t_DUFixedRect* rect)
{
  if (!devRect || !rect)
    return;
  // The layout gets flags and hot spot unchanged and is not told the working page.
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t) {
        l.deviceRectToPageRZ(flags, xHot, yHot, *devRect, rect);
      },
      [&] { clear(rect); });
}

void DVPageViewAppearanceGetDVMatrix(DVPageView view, uint32_t flags, DabObj appearance,
                                     const _t_DUFixedRect* rect, _t_DUFixedMatrix* matrix)
{
  if (!rect || !matrix)
    return;
  // Only rect and matrix are tested for null; appearance goes to the layout as it came. The
  // rectangle is read and not changed, unlike in the transform entries above.
  convert(
      view,
      [&](DVPageLayoutImpl& l, int32_t) {
        l.appearanceGetAVMatrix(flags, appearance, *rect, matrix);
      },
      [&] { clear(matrix); });
}
