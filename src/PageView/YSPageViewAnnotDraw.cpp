// Annotations and page objects drawn over rendered page content: the
// annotation pass of the renderer (one annotation per step), annotations
// without a handler drawn from their appearance, form XObjects fitted into
// a device rectangle, and the overlays after each page.
#include "PageView/YSPageView.h"

#include "Common/AVRect.h"
#include "Common/ColorConv.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/RipDeviceInfo.h"
#include "Document/YSPageSource.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSAnnotDrawHelpers.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSLinkLine.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageViewProcs.h"
#include "PageView/YSRenderClock.h"
#include "PageView/YSRipDevice.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Single bits of the annotation flag word at the positions PDF gives them (1, 2 and 6), so
// together they form the mask 35.
constexpr uint32_t kAnnotInvisible = 1;
constexpr uint32_t kAnnotHidden = 2;
constexpr uint32_t kAnnotNoView = 32;

bool isEmpty(const DVRect& r)
{
  // Right and bottom are exclusive, so rectangles that merely touch have an empty intersection.
  return r.left >= r.right || r.top >= r.bottom;
}

DVRect intersect(const DVRect& a, const DVRect& b)
{
  // Disjoint input gives an inverted rectangle, not a zero one: 0..10 with 20..30 yields left 20,
  // right 10. Test the result with isEmpty before using its width or height.
  return DVRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

class LogicalPage {
public:
  // Makes a page logical for the life of the object and keeps the number it replaced, so nested
  // scopes unwind in order. Device coordinates depend on the logical page. A null layout makes
  // both ends do nothing.
  LogicalPage(YSPageLayout* layout, int64_t page)
      : layout_(layout), previous_(layout ? layout->setLogicalPageNum(page) : 0)
  {}
  ~LogicalPage()
  {
    if (layout_)
      layout_->setLogicalPageNum(previous_);
  }
  LogicalPage(const LogicalPage&) = delete;
  LogicalPage& operator=(const LogicalPage&) = delete;

private:
  YSPageLayout* layout_;
  int64_t previous_;
};

_t_DURealMatrix identity()
{
  return _t_DURealMatrix{1, 0, 0, 1, 0, 0};
}

_t_DURealMatrix readMatrix(DabObj obj)
{
  // A missing Matrix, or one that is not an array, counts as the identity, so the caller needs no
  // special case.
  _t_DURealMatrix m = identity();
  const DabObj array = DabDictGet(obj, DUAtomFromString("Matrix"));
  if (DabObjGetType(array) != DAB_T_ARRAY)
    return m;
  float v[6];
  for (int32_t i = 0; i < 6; ++i)
    v[i] = DUFixedToFloat(DabFixedValue(DabArrayGet(array, i)));
  return _t_DURealMatrix{v[0], v[1], v[2], v[3], v[4], v[5]};
}

// Bounds of a rectangle's corners through the matrix (left < right,
// bottom < top: page space).
_t_DURealRect transformRect(const _t_DURealMatrix& m, const _t_DURealRect& r)
{
  _t_DURealRect out{};
  DURealMatrixTransformRect(&out, &m, &r);
  return out;
}

// Inverts through the determinant, computed in double to limit rounding. With a=2, d=4, h=10, v=20
// and b=c=0, det is 8 and the result is a=0.5, d=0.25, h=-5, v=-5. The output must not be the
// input, because m is still read after the first fields are written. On false the output is
// untouched.
bool invert(const _t_DURealMatrix& m, _t_DURealMatrix* out)
{
  const double det = double(m.a) * m.d - double(m.b) * m.c;
  if (det == 0 || !std::isfinite(det))
    return false;
  out->a = float(m.d / det);
  out->b = float(-m.b / det);
  out->c = float(-m.c / det);
  out->d = float(m.a / det);
  out->h = float((double(m.c) * m.v - double(m.d) * m.h) / det);
  out->v = float((double(m.b) * m.h - double(m.a) * m.v) / det);
  return true;
}

bool finite(const _t_DURealMatrix& m)
{
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.h) && std::isfinite(m.v);
}

_t_DURealRect realRect(const _t_DUFixedRect& r)
{
  return _t_DURealRect{DUFixedToFloat(r.left), DUFixedToFloat(r.top), DUFixedToFloat(r.right),
                       DUFixedToFloat(r.bottom)};
}

} // namespace

// The list keeps the engine's order; cachePage walks it backwards, so its first entry is painted
// last and ends up on top.
std::vector<DDAnnot> YSPageView::getSortAnnots(int64_t page)
{
  std::vector<DDAnnot> annots;
  DVPageViewGetSortAnnots(handle(), int32_t(page), &annots);
  return annots;
}

bool YSPageView::hasVisibleAnnots(int64_t page)
{
  return DVPageViewHasVisibleAnnots(handle(), int32_t(page)) != 0;
}

// Joins the annotation's rectangle with that of its contents note, if it has one: {10,10,50,30}
// and {40,5,90,20} give {10,5,90,30}. The drawAnnot overloads clip with this, so without the union
// a note outside the annotation would be cut off or skipped.
DVRect YSPageView::annotDrawRect(DDAnnot annot)
{
  DVRect rect{0, 0, 0, 0};
  DVPageViewGetAnnotRectRZ(handle(), annot, &rect);
  DVRect note{};
  if (GetContentsNoteRect(handle(), DDAnnotGetDabObj(annot), &note)) {
    rect.left = std::min(rect.left, note.left);
    rect.top = std::min(rect.top, note.top);
    rect.right = std::max(rect.right, note.right);
    rect.bottom = std::max(rect.bottom, note.bottom);
  }
  return rect;
}

// False means that no handler is registered for the subtype, and the caller may then draw the
// appearance itself. A handler without any draw procedure still answers true, so nothing is drawn
// in its place.
bool YSPageView::drawWithHandler(DDAnnot annot, const DVRect& clip)
{
  DVAnnotHandler handler = DVAppGetAnnotHandlerByName(DDAnnotGetSubtype(annot));
  if (!handler)
    return false;
  const DVPageView view = handle();
  if (!DVAnnotHandlerIsOlderForm(handler) && handler->DrawInRectEx) {
    handler->DrawInRectEx(handler, annot, view, &clip);
  } else if (handler->DrawInRect) {
    // DrawInRect takes the older rectangle layout behind the current pointer type, hence the
    // conversion before the cast. Passing the clip directly would make the handler misread its
    // fields.
    oldDVRect old{};
    NewDevRectToOld(&clip, &old);
    handler->DrawInRect(handler, annot, view, reinterpret_cast<const DVRect*>(&old));
  } else if (handler->Draw) {
    handler->Draw(handler, annot, view);
  }
  return true;
}

// Draws one annotation into the tile bitmap. Unlike the overload that takes a page, it leaves the
// logical page as it finds it. An error raised while drawing ends in the empty handler, so one bad
// annotation does not stop the caller.
void YSPageView::drawAnnot(YSPageDrawData& entry, DDAnnot annot)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout || !ripContext_)
    return;
  DURING
  DVRect tile{};
  layout->viewRectToDevice(entry.tileRect, &tile);
  const DVRect clip = intersect(annotDrawRect(annot), tile);
  if (!isEmpty(clip)) {
    // This branch sets up no painter: drawNoHandlerAnnot finds the bitmap through drawTarget,
    // which reads the page and tile from the front of dirtyPages_. The entry passed in therefore
    // has to be that front one.
    if (!DVAppGetAnnotHandlerByName(DDAnnotGetSubtype(annot))) {
      drawNoHandlerAnnot(annot);
    } else {
      // The tile bitmap is the current context, in view points.
      const CurrentContextScope context(*this, ripContext_.get(), entry.tileRect);
      YSCurrentPainter()->setClipRect(entry.tileRect);
      drawWithHandler(annot, clip);
    }
  }
  HANDLER
  END_HANDLER
}

void YSPageView::drawAnnot(DDAnnot annot, int64_t page, const QRectF& dirty)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  // Must come before the conversions below, as both the dirty area and the annotation rectangle
  // are compared in this page's device space.
  LogicalPage scope(layout, page);
  DURING
  DVRect area{};
  layout->viewRectToDevice(dirty, &area);
  const DVRect clip = intersect(annotDrawRect(annot), area);
  if (!isEmpty(clip) && !drawWithHandler(annot, clip))
    drawNoHandlerAnnot(annot);
  HANDLER
  END_HANDLER
}

void YSPageView::drawNoHandlerAnnot(DDAnnot annot)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  // One of the three bits is enough to skip the annotation: flags 34 (32 + 2) are skipped, flags 4
  // are drawn.
  if (DDAnnotGetFlags(annot) & (kAnnotInvisible | kAnnotHidden | kAnnotNoView))
    return;
  const DabObj appearance = YuGetAnnotAppearance(annot);
  DVRect rect{};
  // This is the annotation's rectangle without the contents note. drawCosObj stretches the
  // appearance to fill what it is given, so the union from annotDrawRect would distort it.
  DVPageViewCalcAnnotRectRZ(handle(), annot, &rect);
  // Without a stream: the appearance the engine makes for display, so that
  // a filled-in field shows as every other reader shows it.
  if (appearance.a == 0 && appearance.b == 0)
    drawAnnotAppearance(annot, rect);
  else
    drawCosObj(appearance, rect, nullptr);
}

// Picks the bitmap to draw into, in order of priority: the image cachePage is filling, the
// renderer's tile, or a temporary image when there is just a current painter. It also reports the
// page and view rectangle that pageToTarget needs. On false there is nothing to draw into, and
// finishDrawTarget need not be called.
bool YSPageView::drawTarget(const DVRect& rect, YSDrawTarget* out)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout || isEmpty(rect))
    return false;
  if (bCachingPage && cachingContext_) {
    out->image = cachingContext_;
    out->page = cachingPageNum;
    out->viewRect = cachingRect;
    return true;
  }
  if (ripContext_) {
    // Without a queued page the tile's position is unknown, so drawing is refused.
    if (dirtyPages_.empty())
      return false;
    out->image = ripContext_.get();
    out->page = dirtyPages_.front()->pageNum;
    out->viewRect = dirtyPages_.front()->tileRect;
    return true;
  }
  if (!YSCurrentPainter())
    return false;
  // One pixel per device unit of the requested rectangle. A failed allocation shows up as a null
  // image below.
  out->own =
      QImage(rect.right - rect.left, rect.bottom - rect.top, QImage::Format_RGBA8888_Premultiplied);
  if (out->own.isNull())
    return false;
  // A new QImage holds undefined pixels. Clearing them to transparent lets the page show through
  // wherever the object paints nothing.
  out->own.fill(Qt::transparent);
  // The pointer refers into the struct itself, so a target filled this way must not be copied or
  // moved before finishDrawTarget has compared it.
  out->image = &out->own;
  out->page = layout->logicalPage;
  out->viewRect = layout->deviceRectToView(&rect);
  return true;
}

void YSPageView::finishDrawTarget(YSDrawTarget& target)
{
  // The cache and tile bitmaps were written in place; a temporary image still has to be painted,
  // scaled from its pixels to the view rectangle.
  if (target.image == &target.own)
    if (QPainter* painter = YSCurrentPainter())
      painter->drawImage(target.viewRect, target.own);
}

// Builds the matrix from page space to the target's pixels. The caller must have a successful
// drawTarget behind it, since that is where a missing layout is caught.
_t_DURealMatrix YSPageView::pageToTarget(const YSDrawTarget& target)
{
  YSPageLayout* layout = pageLayout_.get();
  _t_DURealMatrix pageToDev{};
  layout->getPageToDevRealMatrix(&pageToDev, target.page);
  const QRectF pageDev = layout->getPageDevRect(target.page);
  const QRectF backing = convertRectToBackingEx(target.viewRect);
  // Moves the origin from the page's corner to the target's: a page starting at 100 in a target
  // starting at 60 gets 40 added.
  pageToDev.h += float(pageDev.left() - backing.left());
  pageToDev.v += float(pageDev.top() - backing.top());
  return pageToDev;
}

// Fits a form into a device rectangle: its BBox goes through its Matrix, and the resulting bounds
// are scaled and moved onto the rectangle in page space. The optional matrix is applied to object
// coordinates before all of that. Errors are swallowed, and the target is finished either way.
void YSPageView::drawCosObj(DabObj obj, const DVRect& rect, const _t_DUFixedMatrix* matrix)
{
  YSDrawTarget target;
  if (!drawTarget(rect, &target))
    return;
  YSPageLayout* layout = pageLayout_.get();
  QImage* image = target.image;

  DURING
  _t_DURealRect box{0, 0, 0, 0};
  // Without a BBox array the box stays all zero and fails the area test below, so nothing is
  // drawn.
  const DabObj bbox = DabDictGet(obj, DUAtomFromString("BBox"));
  if (DabObjGetType(bbox) == DAB_T_ARRAY) {
    box.left = DUFixedToFloat(DabFixedValue(DabArrayGet(bbox, 0)));
    box.bottom = DUFixedToFloat(DabFixedValue(DabArrayGet(bbox, 1)));
    box.right = DUFixedToFloat(DabFixedValue(DabArrayGet(bbox, 2)));
    box.top = DUFixedToFloat(DabFixedValue(DabArrayGet(bbox, 3)));
  }
  const _t_DURealMatrix objMatrix = readMatrix(obj);
  const _t_DURealRect tb = transformRect(objMatrix, box);
  _t_DUFixedRect pageFixed{};
  layout->deviceRectToPage(rect, &pageFixed, int32_t(layout->logicalPage));
  const _t_DURealRect dest = realRect(pageFixed);
  const double boxW = std::abs(double(tb.right) - tb.left);
  const double boxH = std::abs(double(tb.top) - tb.bottom);
  // A box without area (common in damaged files) would scale by infinity.
  if (boxW > 0 && boxH > 0) {
    // Absolute sizes keep the scale positive whichever way round the edges are stored, so the fit
    // never mirrors. A box 10..110 wide going to 200..400 gives sx = 200 / 100 = 2 and an offset
    // of 200 - 2 * 10 = 180, which maps 10 to 200 and 110 to 400.
    const double sx = std::abs(double(dest.right) - dest.left) / boxW;
    const double sy = std::abs(double(dest.top) - dest.bottom) / boxH;
    const float left = std::min(tb.left, tb.right), bottom = std::min(tb.bottom, tb.top);
    const _t_DURealMatrix fit{float(sx),
                              0,
                              0,
                              float(sy),
                              float(std::min(dest.left, dest.right) - sx * left),
                              float(std::min(dest.bottom, dest.top) - sy * bottom)};
    _t_DURealMatrix objToPage{};
    // The right-hand matrix takes effect first: the form's own Matrix, then the fit.
    DURealMatrixConcat(&objToPage, &fit, &objMatrix);
    if (matrix) {
      const _t_DURealMatrix extra{DUFixedToFloat(matrix->a), DUFixedToFloat(matrix->b),
                                  DUFixedToFloat(matrix->c), DUFixedToFloat(matrix->d),
                                  DUFixedToFloat(matrix->h), DUFixedToFloat(matrix->v)};
      DURealMatrixConcat(&objToPage, &objToPage, &extra);
    }
    const _t_DURealMatrix pageToDev = pageToTarget(target);
    _t_DURealMatrix objToDev{};
    DURealMatrixConcat(&objToDev, &pageToDev, &objToPage);
    flipForRows(&objToDev, image->height());

    // Update area in object space: the page area inside the rectangle.
    DVRect gray{};
    layout->getGrayRect(&gray);
    // Limits the work to the part of the rectangle inside the layout's gray area; the object is
    // still scaled to the full rectangle.
    const DVRect area = intersect(gray, rect);
    _t_DURealMatrix pageToObj{};
    // The engine wants the update area in object space, so the page area goes back through the
    // inverse of objToPage. A singular or overflowed matrix leaves no usable area or transform,
    // and the drawing is skipped.
    if (!isEmpty(area) && finite(objToDev) && invert(objToPage, &pageToObj)) {
      _t_DUFixedRect areaPage{};
      layout->deviceRectToPage(area, &areaPage, int32_t(layout->logicalPage));
      const _t_DURealRect u = transformRect(pageToObj, realRect(areaPage));
      const _t_DUFixedRect update{FloatToDUFixed(u.left), FloatToDUFixed(u.top),
                                  FloatToDUFixed(u.right), FloatToDUFixed(u.bottom)};
      _t_RipDeviceInfo dev;
      // The row length is passed in pixels, so the byte stride is divided by the 4 bytes of an
      // RGBA pixel. It may exceed the width.
      FillRipDeviceinfo(&dev, image->width(), image->height(), int(image->bytesPerLine() / 4));
      DDDrawDabObjToMemoryRGBA(obj, &objToDev, &update, &dev, image->bits(), 0);
    }
  }
  HANDLER
  END_HANDLER

  finishDrawTarget(target);
}

// Lets the engine draw the annotation with its page's matrix, so no fitting to the rectangle takes
// place here; rect serves to choose the target and the update area.
void YSPageView::drawAnnotAppearance(DDAnnot annot, const DVRect& rect)
{
  YSDrawTarget target;
  if (!drawTarget(rect, &target))
    return;
  YSPageLayout* layout = pageLayout_.get();
  QImage* image = target.image;
  // Into a page or tile bitmap the whole of it may take the drawing: what
  // the engine shows may reach past the annotation's rectangle.
  DVRect reach = rect;
  // A temporary image covers just rect, so there the reach stays as it is.
  if (image != &target.own)
    layout->viewRectToDevice(target.viewRect, &reach);
  DVRect gray{};
  layout->getGrayRect(&gray);
  const DVRect area = intersect(gray, reach);
  YSPageSource* source = layout->source();
  DDPage page = source && !isEmpty(area) ? source->acquirePage(target.page) : nullptr;
  if (page) {
    // The page is released after the handler block, so an error during drawing does not leave it
    // acquired.
    DURING
    _t_DURealMatrix m = pageToTarget(target);
    flipForRows(&m, image->height());
    _t_DUFixedRect update{};
    layout->deviceRectToPage(area, &update, int32_t(layout->logicalPage));
    _t_RipDeviceInfo dev;
    FillRipDeviceinfo(&dev, image->width(), image->height(), int(image->bytesPerLine() / 4));
    DDPageDrawAnnotToMemoryRGBA(page, annot, &m, &update, &dev, image->bits());
    HANDLER
    END_HANDLER
    source->releasePage(page);
  }
  finishDrawTarget(target);
}

// Paints the overlays of one page from bottom to top: hidden popups, the registered drawing
// procedures, grid, guides, then the hover link. The scope comes first because the area handed to
// the first two is in this page's device space.
void YSPageView::drawPageAux(QPainter& painter, int64_t page, const QRectF& dirty)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  LogicalPage scope(layout, page);
  DVRect area{};
  layout->viewRectToDevice(dirty, &area);
  YuDrawHiddenPopups(handle(), int32_t(page), &area);
  if (YSPageViewProcs* procs = YSCurrentPageViewProcs())
    procs->doDraw(handle(), &area);
  drawGrid(painter, page);
  drawGuides(painter, page);
  drawHoverLink(painter, page);
}

// Draws the pointed shape linking the hovered annotation to its popup. Both must be visible on
// this page, so other pages return early.
void YSPageView::drawHoverLink(QPainter& painter, int64_t page)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout || !DDAnnotIsValid(hoverAnnot) ||
      DVPageViewGetVisibleAnnotPage(handle(), hoverAnnot) != page)
    return;
  bool popupShown = false;
  _t_DDColorValue colour{};
  // Reading the dictionary can raise an error; the handler then treats the popup as not shown and
  // the link is left out.
  DURING
  const DabObj popupObj = DabDictGet(DDAnnotGetDabObj(hoverAnnot), DUAtomFromString("Popup"));
  const DDAnnot popup = DDAnnotFromDabObj(popupObj);
  popupShown = DabObjGetType(popupObj) == DAB_T_DICT && DDAnnotIsValid(popup) &&
               DVPageViewGetVisibleAnnotPage(handle(), popup) == page;
  DDAnnotGetColor(hoverAnnot, &colour);
  HANDLER
  popupShown = false;
  END_HANDLER
  if (!popupShown)
    return;
  // The link points and toView work in device coordinates, so the page has to be logical before
  // getLinkPoint runs.
  LogicalPage scope(layout, page);
  _t_DVPoint anchor{}, near{}, edge1{}, edge2{};
  if (!getLinkPoint(hoverAnnot, &anchor, &near, &edge1, &edge2))
    return;
  const YSHoverLinkShape shape = YSHoverLinkGeometry(anchor, near, edge1, edge2);
  auto toView = [&](_t_DVPoint p) {
    float x = 0, y = 0;
    DVPageViewDevicePointToView(handle(), p.h, p.v, &x, &y);
    return QPointF(x, y);
  };
  QPainterPath path(toView(shape.base1));
  const QPointF m1 = toView(shape.m1), m2 = toView(shape.m2);
  // Giving the same point for both controls bends each side towards it. The path runs from base1
  // to the tip at the anchor and back to base2, and closing it adds the base.
  path.cubicTo(m1, m1, toView(shape.anchor));
  path.cubicTo(m2, m2, toView(shape.base2));
  path.closeSubpath();
  const QColor c = NSColorFromPDColor(&colour);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = c;
  fill.setAlphaF(0.5);
  painter.fillPath(path, fill);
  // Width 0 is a cosmetic pen in Qt: one pixel at any zoom. The outline keeps the full colour over
  // the half-transparent fill.
  painter.setPen(QPen(c, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  painter.restore();
}

// Opens a painter on the bitmap that accepts view coordinates and makes it current. At scale 2
// with rect at (100,50), view point (110,60) lands on pixel (20,20). The painter is owned by
// currentContexts_, while the bitmap is borrowed and must outlive it. Hand the returned painter to
// restoreCurrentContext.
QPainter* YSPageView::setCurrentContext(QImage* bitmap, const QRectF& rect)
{
  auto painter = std::make_unique<QPainter>(bitmap);
  const double scale = scaleFactor();
  painter->scale(scale, scale);
  painter->translate(-rect.topLeft());
  QPainter* previous = YSSetCurrentPainter(painter.get());
  currentContexts_.push_back(std::move(painter));
  return previous;
}

// Closes the newest context, so calls must mirror setCurrentContext in reverse order. Ending the
// painter frees the bitmap for another one.
void YSPageView::restoreCurrentContext(QPainter* previous)
{
  if (!currentContexts_.empty()) {
    currentContexts_.back()->end();
    currentContexts_.pop_back();
  }
  YSSetCurrentPainter(previous);
}

// Paints all visible pages that meet updateRect into the caller's image. Each gets its content
// from the cache or a synchronous render, then its annotations except annotExclude, then the
// overlays.
void YSPageView::cachePage(void* displayContext, const DVRect& updateRect, DDAnnot annotExclude)
{
  auto* image = static_cast<QImage*>(displayContext);
  YSPageLayout* layout = pageLayout_.get();
  if (!image || image->isNull() || !layout)
    return;
  // The engine writes premultiplied RGBA rows.
  const QImage::Format callerFormat = image->format();
  // The caller's image is moved out or converted, and written back in its original format at the
  // end. Until then the work happens in this local copy.
  QImage work = callerFormat == QImage::Format_RGBA8888_Premultiplied
                    ? std::move(*image)
                    : image->convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  const QRectF v = layout->deviceRectToView(&updateRect);
  const QRectF backing = convertRectToBackingEx(v);
  const double scale = scaleFactor();
  auto begin = [&](QPainter& painter) {
    painter.scale(scale, scale);
    painter.translate(-v.topLeft());
  };
  const int64_t first = std::max<int64_t>(layout->firstVisiblePage, 0);
  // Clamped to existing pages: with 3 pages and a last visible index of 5 the loop stops at 2, and
  // with no pages last is -1 and it never runs.
  const int64_t last = std::min(layout->lastVisiblePage, layout->numPages() - 1);
  for (int64_t page = first; page <= last; ++page) {
    const QRectF g = layout->getPageGrayRect(page) & v;
    if (g.isEmpty())
      continue;
    const QRectF pageRect = layout->getPageRect(page);
    const QRectF q = pageRect & v;
    if (!q.isEmpty()) {
      const QImage cached = layout->findCache(page);
      {
        // The inner block ends this painter before the engine writes into the same pixels and
        // before the next context opens on the image.
        QPainter painter(&work);
        begin(painter);
        if (!cached.isNull())
          drawImage(painter, cached, true, pageRect, q);
        else
          painter.fillRect(q, Qt::white);
      }
      if (cached.isNull()) {
        _t_DURealMatrix m{};
        _t_DUFixedRect update{};
        layout->getTrans(page, backing, &q, &update, 1, &m);
        YSPageSource* source = layout->source();
        DDPage pdPage = source ? source->acquirePage(page) : nullptr;
        _t_RipDeviceInfo dev;
        FillRipDeviceinfo(&dev, work.width(), work.height(), int(work.bytesPerLine() / 4));
        const int32_t flags = (doc_ && !doc_->isShowLineWeights()) ? DD_DRAW_HIDE_LINE_WEIGHTS : 0;
        // The page is released right after this call, whether or not it succeeded; the remaining
        // steps use just the handle.
        void* handle =
            pdPage ? renderEngine_->begin(pdPage, &m, flags, &update, true, &dev, work.bits())
                   : nullptr;
        if (source && pdPage)
          source->releasePage(pdPage);
        if (handle) {
          int16_t status = 0;
          // Blocks until a step returns something other than 2 or a value above 3. That last
          // status goes to end, whose result is freed here.
          do
            status = renderEngine_->interval(handle, 100);
          while (status == 2 || status > 3);
          DUfree(renderEngine_->end(handle, status));
        }
      }
    }
    const CurrentContextScope context(*this, &work, v);
    QPainter& painter = *YSCurrentPainter();
    const std::vector<DDAnnot> annots = getSortAnnots(page);
    if (!annots.empty()) {
      // While this is set, drawTarget sends appearances into work instead of a tile or a temporary
      // image. It is cleared again before the overlays, and the pointer with it, since work is a
      // local.
      bCachingPage = true;
      cachingPageNum = page;
      cachingRect = v;
      cachingContext_ = &work;
      // Backwards, so that the first annotation of the sorted list lies on top.
      for (auto it = annots.rbegin(); it != annots.rend(); ++it)
        if (!DDAnnotEqual(*it, annotExclude))
          drawAnnot(*it, page, g);
      bCachingPage = false;
      cachingContext_ = nullptr;
    }
    drawPageAux(painter, page, g);
  }
  *image = callerFormat == QImage::Format_RGBA8888_Premultiplied
               ? std::move(work)
               : work.convertToFormat(callerFormat);
}
