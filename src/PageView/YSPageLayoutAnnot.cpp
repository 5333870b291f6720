// Annotation geometry of the layout: rectangles in device space, the
// NoZoom and NoRotate forms, moving an annotation, and appearance matrices.
#include "PageView/YSPageLayout.h"

#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/RealMatrix.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <cmath>

namespace {

// Tested as a mask, so either flag alone is enough to leave the ordinary page-to-device path.
constexpr uint32_t kNoZoomOrRotate = DD_ANNOT_NO_ZOOM | DD_ANNOT_NO_ROTATE;

_t_DURealMatrix identity()
{
  return _t_DURealMatrix{1, 0, 0, 1, 0, 0};
}

// Lets transformRectRZ compare where one corner lands with and without its correction.
void applyTo(const _t_DURealMatrix& m, float x, float y, float* ox, float* oy)
{
  *ox = m.a * x + m.c * y + m.h;
  *oy = m.b * x + m.d * y + m.v;
}

// The flags that choose the geometry: a pop-up always keeps its size and
// stays upright.
uint32_t geometryFlags(DDAnnot annot)
{
  uint32_t flags = nPDAnnotGetFlags(annot);
  if (nPDAnnotGetSubtype(annot) == DUAtomFromString("Popup"))
    flags |= kNoZoomOrRotate;
  return flags;
}

// Brings an angle into 0..359. The second step is needed because % keeps the sign of its left
// side: -90 gives -90, then 270, while 450 gives 90 directly.
int16_t normalised(int32_t degrees)
{
  return static_cast<int16_t>(((degrees % 360) + 360) % 360);
}

} // namespace

void YSPageLayout::getAnnotRect(DDAnnot annot, DVRect* rect) const
{
  if (!rect)
    return;
  _t_DUFixedRect r{};
  nPDAnnotGetRect(annot, &r);
  rectToDevice(r, rect, static_cast<int32_t>(logicalPage));
}

// Without either flag the plain rectangle is already right; otherwise the corrected one is
// computed in floating point and rounded last.
void YSPageLayout::getAnnotRectRZ(DDAnnot annot, DVRect* rect) const
{
  if (!rect)
    return;
  const uint32_t flags = geometryFlags(annot);
  if ((flags & kNoZoomOrRotate) == 0) {
    getAnnotRect(annot, rect);
    return;
  }
  _t_DUFixedRect fixedRect{};
  nPDAnnotGetRect(annot, &fixedRect);
  _t_DURealRect r;
  FixedRectToRealRect(&fixedRect, &r);
  _t_DURealMatrix m;
  transformRectRZ(flags, &r, &m);
  // Rounds outward so that the whole pixels cover the shape: 10.3 to 20.2 becomes 10 to 21. This
  // relies on transformRectRZ returning the smaller y as top.
  rect->left = static_cast<int32_t>(std::floor(r.left));
  rect->top = static_cast<int32_t>(std::floor(r.top));
  rect->right = static_cast<int32_t>(std::ceil(r.right));
  rect->bottom = static_cast<int32_t>(std::ceil(r.bottom));
}

// Builds a correction m that acts on device coordinates after the page matrix p: scale, turn, then
// a shift that puts the corner back. A null rect is taken as a zero rectangle, and either output
// may be null.
void YSPageLayout::transformRectRZ(uint32_t flags, _t_DURealRect* rect,
                                   _t_DURealMatrix* matrix) const
{
  const YSPageInfo* pi = info(logicalPage);
  _t_DURealMatrix p{};
  getPageToDevRealMatrix(&p, logicalPage);
  const _t_DURealRect in = rect ? *rect : _t_DURealRect{};
  // The top-left page corner's ordinary device position stays put.
  float hx, hy;
  applyTo(p, in.left, in.top, &hx, &hy);

  _t_DURealMatrix m = identity();
  // Undoes the zoom down to the 100 % size: at 72 dpi and a page zoom of 2, s is 0.5. The zoom
  // test also prevents a division by zero.
  if ((flags & DD_ANNOT_NO_ZOOM) && pi && pi->zoom > 0) {
    const float s = static_cast<float>(dpi() / (pi->zoom * 72.0));
    ASRealMatrixScale(&m, s, s);
  }
  if (flags & DD_ANNOT_NO_ROTATE)
    ASRealMatrixRotate(&m, normalised((pi ? pi->rotate : 0) + rotate));

  _t_DURealMatrix q;
  DURealMatrixConcat(&q, &p, &m);
  float ex, ey;
  applyTo(q, in.left, in.top, &ex, &ey);
  // The scale and turn move the corner too, so the difference is added back. With s = 0.5, no turn
  // and a corner at x = 100, it lands at 50, dx is 50, and 0.5 * 100 + 50 is 100 again.
  const float dx = hx - ex, dy = hy - ey;
  m.h += dx;
  m.v += dy;
  if (rect) {
    _t_DURealRect t;
    // q was formed before m received the shift, so dx and dy are added to the transformed
    // rectangle by hand.
    DURealMatrixTransformRect(&t, &q, &in);
    // Device y grows downward: the top is the smaller value.
    *rect = _t_DURealRect{std::min(t.left, t.right) + dx, std::min(t.top, t.bottom) + dy,
                          std::max(t.left, t.right) + dx, std::max(t.top, t.bottom) + dy};
  }
  if (matrix)
    *matrix = m;
}

void YSPageLayout::transformRectRZ(uint32_t flags, _t_DUFixedRect* rect,
                                   _t_DUFixedMatrix* matrix) const
{
  _t_DURealRect r{};
  if (rect)
    FixedRectToRealRect(rect, &r);
  _t_DURealMatrix m;
  transformRectRZ(flags, &r, &m);
  if (rect)
    RealRectToFixedRect(&r, rect);
  if (matrix)
    RealMatrixToFixedMatrix(&m, matrix);
}

// Works back from device to page: the hot point is converted to a page point, and the rectangle is
// built from it with sides w and h. With a scale of zero or less, rect is left unchanged.
void YSPageLayout::deviceRectToPageRZ(uint32_t flags, int32_t xHot, int32_t yHot, const DVRect& d,
                                      _t_DUFixedRect* rect) const
{
  if (!rect)
    return;
  const YSPageInfo* pi = info(logicalPage);
  // Device pixels per page unit. A NoZoom annotation ignores the page zoom, so its size is divided
  // by the 100 % scale instead.
  const double s =
      ((flags & DD_ANNOT_NO_ZOOM) ? dpi() / 72.0 : (pi ? pi->zoom : 1.0)) * scaleFactor();
  if (s <= 0)
    return;
  // One pixel is taken off each side before scaling: a device width of 101 at s = 2 gives w = 50.
  const double w = (d.right - d.left - 1) / s;
  const double h = (d.bottom - d.top - 1) / s;
  _t_DUFixedPoint hot{};
  devicePointToPage(xHot, yHot, &hot, static_cast<int32_t>(logicalPage));
  const DUFixed px = hot.h, py = hot.v;
  const int16_t turn = normalised((pi ? pi->rotate : 0) + rotate);
  if ((flags & DD_ANNOT_NO_ROTATE) || turn == 0) {
    rect->left = px + FloatToDUFixed((d.left - xHot) / s);
    rect->top = py + FloatToDUFixed((d.top - yHot) / s);
    rect->right = rect->left + FloatToDUFixed(w);
    rect->bottom = rect->top - FloatToDUFixed(h);
  } else if (turn == 270) {
    rect->left = px + FloatToDUFixed((yHot - d.bottom) / s);
    rect->top = py + FloatToDUFixed((d.left - xHot) / s);
    rect->right = rect->left + FloatToDUFixed(h);
    rect->bottom = rect->top - FloatToDUFixed(w);
  } else if (turn == 90) {
    // The device top-left corner is the page rectangle's (left, bottom).
    rect->left = px;
    rect->bottom = py;
    // On a quarter turn the sides swap: the device height becomes the page width, and the device
    // width the page height.
    rect->right = px + FloatToDUFixed(h);
    rect->top = py + FloatToDUFixed(w);
  } else {
    // 180: the device top-left corner is the page rectangle's (right,
    // bottom).
    rect->right = px;
    rect->bottom = py;
    rect->left = px - FloatToDUFixed(w);
    rect->top = py + FloatToDUFixed(h);
  }
}

void YSPageLayout::setAnnotLocation(DDAnnot annot, int32_t x, int32_t y)
{
  DVRect d{};
  // Measures the annotation as it shows now, so the move keeps its device size and changes only
  // the corner.
  getAnnotRectRZ(annot, &d);
  const DVRect target{x, y, x + d.right - d.left, y + d.bottom - d.top};
  _t_DUFixedRect r{};
  // The annotation's own flags: a pop-up's forced geometry does not apply.
  if (nPDAnnotGetFlags(annot) & kNoZoomOrRotate)
    deviceRectToPageRZ(nPDAnnotGetFlags(annot), x, y, target, &r);
  else
    deviceRectToPage(target, &r, static_cast<int32_t>(logicalPage));
  nPDAnnotSetRect(annot, &r);
}

void YSPageLayout::appearanceGetAVMatrix(uint32_t flags, DabObj appearance,
                                         _t_DUFixedMatrix* matrix) const
{
  if (!matrix)
    return;
  *matrix = _t_DUFixedMatrix{0x10000, 0, 0, 0x10000, 0, 0};
  // The identity stored above is the answer for annotations that turn with the page.
  if ((flags & DD_ANNOT_NO_ROTATE) == 0)
    return;
  _t_DURealRect b{};
  const bool read = CallInEngineFrame([&] {
    const DabObj bbox = DabDictGet(appearance, DUAtomFromString("BBox"));
    auto entry = [&](int32_t i) { return DUFixedToFloat(DabFixedValue(DabArrayGet(bbox, i))); };
    // The array holds left, bottom, right, top, whereas the rectangle is filled as left, top,
    // right, bottom; hence the order 0, 3, 2, 1.
    b = _t_DURealRect{entry(0), entry(3), entry(2), entry(1)};
    const DUAtom matrixKey = DUAtomFromString("Matrix");
    // The appearance's own matrix may turn or scale the box, so the box is measured after it has
    // been applied.
    if (DabDictKnown(appearance, matrixKey)) {
      const DabObj mo = DabDictGet(appearance, matrixKey);
      auto at = [&](int32_t i) { return DUFixedToFloat(DabFixedValue(DabArrayGet(mo, i))); };
      const _t_DURealMatrix am{at(0), at(1), at(2), at(3), at(4), at(5)};
      _t_DURealRect t;
      DURealMatrixTransformRect(&t, &am, &b);
      b = t;
    }
  });
  // If the entries could not be read, the caller keeps the identity matrix.
  if (!read)
    return;
  const YSPageInfo* pi = info(logicalPage);
  const float w0 = std::abs(b.right - b.left), h0 = std::abs(b.top - b.bottom);
  _t_DURealMatrix m = identity();
  ASRealMatrixRotate(&m, normalised((pi ? pi->rotate : 0) + rotate));
  _t_DURealRect b1;
  DURealMatrixTransformRect(&b1, &m, &b);
  const float w1 = std::abs(b1.right - b1.left), h1 = std::abs(b1.top - b1.bottom);
  // Fits the turned box to its former width and height: 100 by 50 turned by 90 measures 50 by 100,
  // giving factors 2 and 0.5. An empty box skips this, as it would divide by zero.
  if (w1 > 0 && h1 > 0)
    ASRealMatrixScale(&m, w0 / w1, h0 / h1);
  _t_DURealRect b2;
  DURealMatrixTransformRect(&b2, &m, &b);
  // The turn and scale also move the box, so it is measured again and shifted until its left and
  // top edges match the original. y grows upward here, so the top is the larger value.
  ASRealMatrixTranslate(&m, b.left - std::min(b2.left, b2.right),
                        std::max(b.top, b.bottom) - std::max(b2.top, b2.bottom));
  RealMatrixToFixedMatrix(&m, matrix);
}
