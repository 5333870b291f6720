/*
 * Forwards drawing, invalidation, dragging, snapping, tracking and menu calls on a page view
 * handle to the DVPageViewImpl behind it. A forwarding function resolves the handle, checks the
 * pointers it needs and passes the rest on, so a missing view or argument ends quietly, with 0 or
 * null where an answer is due. Work is done here where the two sides use different types: colours,
 * rectangles turned into QRectF, and device points turned into view or screen points. Pop-up menus
 * go through one callback shared by all page views, and must be installed before a menu can
 * appear.
 */
#include "DVAPI/DVPageViewDraw.h"

#include "Common/ColorConv.h"
#include "DVAPI/DVAlert.h"

#include <QColor>

#include <cmath>
#include <utility>

namespace {

// Null until a callback is installed; until then DVPageViewDoPopupMenu answers null without
// showing anything.
DVMenuPopUpProc gMenuPopUp = nullptr;

// The result can be null, so test it before use.
DVPageViewImpl* impl(DVPageView view)
{
  return DVPageViewToImpl(view);
}

// Shows the note only for a real handle; a null one stays silent, like the forwarding calls.
void notImplemented(DVPageView view, const char* message)
{
  if (view)
    DVAlertNote(message);
}

int16_t low16(double v)
{
  return static_cast<int16_t>(static_cast<int64_t>(std::trunc(v)));
}

} // namespace

// A null rectangle is passed on and stands for the whole view.
void DVPageViewInvalidateRect(DVPageView view, const DVRect* rect)
{
  if (DVPageViewImpl* v = impl(view))
    v->invalidateRect(rect);
}

void DVPageViewInvalidateViewRect(DVPageView view, const _t_DURealRect* rect)
{
  // Unlike DVPageViewInvalidateRect, a null rectangle ends the call here and nothing is
  // invalidated.
  DVPageViewImpl* v = impl(view);
  if (v && rect)
    v->invalidateViewRect(rect);
}

void DVPageViewInvalidateSelection(DVPageView view, const DVRect* rect)
{
  if (DVPageViewImpl* v = impl(view))
    v->invalidateSelection(rect);
}

void DVPageViewDrawNow(DVPageView view)
{
  // Dropping a queued event here would lose a click or key that the user
  // made while drawing went on; only repaint.
  if (DVPageViewImpl* v = impl(view))
    v->display();
}

void DVPageViewGetColor(DVPageView view, _t_DDColorValue* color)
{
  // Without a view the caller's colour is not written, so it should hold a usable value
  // beforehand.
  DVPageViewImpl* v = impl(view);
  if (v && color)
    NSColorToPDColor(v->clrDraw(), color);
}

void DVPageViewSetColor(DVPageView view, const _t_DDColorValue* color)
{
  DVPageViewImpl* v = impl(view);
  if (!v || !color)
    return;
  const QColor made = NSColorFromPDColor(color);
  // A colour that cannot be converted leaves the previous draw colour in force.
  if (made.isValid())
    v->setClrDraw(made);
}

void DVPageViewDrawRect(DVPageView view, const DVRect* rect)
{
  DVPageViewImpl* v = impl(view);
  if (v && rect)
    v->drawAVRect(*rect);
}

void DVPageViewDrawRectOutline(DVPageView view, const DVRect* rect, int32_t lineWidth,
                               const DUFixed* dashArray, int32_t dashCount)
{
  DVPageViewImpl* v = impl(view);
  if (v && rect)
    v->drawRectOutline(*rect, lineWidth, dashArray, dashCount);
}

void DVPageViewDrawRectHandles(DVPageView view, const DVRect* rect, DUBool midPoints, DUBool thin)
{
  DVPageViewImpl* v = impl(view);
  // The implementation takes a number here, 1 for thin and 2 otherwise, while
  // drawRectOutlineWithHandles takes thin as a flag.
  if (v && rect)
    v->drawRectHandles(*rect, midPoints != 0, thin ? 1 : 2);
}

void DVPageViewDrawRectOutlineWithHandles(DVPageView view, const DVRect* rect, DUBool midPoints,
                                          DUBool thin, const DUFixed* dashArray, int32_t dashCount)
{
  DVPageViewImpl* v = impl(view);
  if (v && rect)
    v->drawRectOutlineWithHandles(*rect, midPoints != 0, thin != 0, dashArray, dashCount);
}

void DVPageViewGhostRectOutline(DVPageView view, const DVRect* rect)
{
  DVPageViewImpl* v = impl(view);
  if (v && rect)
    v->ghostRectOutline(*rect);
}

void DVPageViewInsetRect(DVPageView view, const DVRect* rect, DUBool down)
{
  DVPageViewImpl* v = impl(view);
  if (v && rect)
    v->insetRect(*rect, down != 0);
}

// The highlight flag asks for the same inversion.
void DVPageViewInvertRect(DVPageView view, const DVRect* rect, DUBool)
{
  DVPageViewImpl* v = impl(view);
  if (v && rect)
    v->invertRect(*rect);
}

// This and the next three accept any arguments and draw nothing. They show no note either, unlike
// the entries at the end.
void DVPageViewInvertRectOutline(DVPageView, const DVRect*) {}

void DVPageViewInvertQuad(DVPageView, const _t_Quad*, DUBool) {}

void DVPageViewDrawPolygon(DVPageView, const int32_t*, const int32_t*, uint32_t, DUBool) {}

void DVPageViewDrawPolygonOutline(DVPageView, const int32_t*, const int32_t*, uint32_t, DUBool) {}

void DVPageViewDrawDabObj(DVPageView view, DabObj obj, const DVRect* rect)
{
  DVPageViewDrawDabObjEx(view, obj, rect, nullptr);
}

void DVPageViewDrawDabObjEx(DVPageView view, DabObj obj, const DVRect* rect,
                            const _t_DUFixedMatrix* matrix)
{
  DVPageViewImpl* v = impl(view);
  // An object whose two fields are both zero counts as no object and is not drawn. The matrix may
  // be null, as DVPageViewDrawDabObj passes it.
  if (v && rect && (obj.a != 0 || obj.b != 0))
    v->drawCosObj(obj, *rect, matrix);
}

void OVPageViewDrawAnnot(DVPageView view, DDAnnot annot, const DVRect* rect)
{
  // Only the view and the rectangle are checked; the annotation goes on as given.
  DVPageViewImpl* v = impl(view);
  if (v && rect)
    v->drawAnnotAppearance(annot, *rect);
}

void DVPageViewDrawPageToWindow(DVPageView view, void*, void* context, const DVRect* updateRect,
                                DDAnnot annotExclude)
{
  // The unnamed pointer is ignored. The context and the annotation to leave out are handed on
  // unchecked, so the caller answers for them.
  DVPageViewImpl* v = impl(view);
  if (v && updateRect)
    v->cachePage(context, *updateRect, annotExclude);
}

void DVPageViewDrawLock(DVPageView) {}

void DVPageViewGetMousePosition(DVPageView view, int32_t* x, int32_t* y)
{
  DVPageViewImpl* v = impl(view);
  // One output is enough; the call is skipped only when both are null.
  if (v && (x || y))
    v->getMousePosition(x, y);
}

void DVPageViewGetMousePositionSnapped(DVPageView view, int32_t* x, int32_t* y, int16_t direction)
{
  DVPageViewImpl* v = impl(view);
  if (v && (x || y))
    v->getMousePositionSnapped(x, y, direction);
}

void DVPageViewSnapPoint(DVPageView view, int32_t* x, int32_t* y, int16_t direction)
{
  DVPageViewImpl* v = impl(view);
  // Both pointers are required, since they carry the point in as well as out.
  if (v && x && y)
    v->snapPoint(x, y, direction);
}

void DVPageViewSnapPointEx(DVPageView view, _t_DUFixedPoint* point, int16_t direction)
{
  DVPageViewImpl* v = impl(view);
  // The same snapping for a fixed-point point, through an overload that changes it in place.
  if (v && point)
    v->snapPoint(point, direction);
}

// Does not write the result rectangle, so a caller that reads it afterwards must have filled it
// first.
void DVPageViewSnapRect(DVPageView, int32_t, int32_t, int32_t, int32_t, const DVRect*, DVRect*,
                        int32_t, uint32_t, const DVRect*)
{}

void DVPageViewDragOutNewRect(DVPageView view, int32_t xStart, int32_t yStart, DVRect* result)
{
  DVPageViewImpl* v = impl(view);
  if (v && result)
    v->dragOutNewRect(xStart, yStart, result, true);
}

uint32_t DVPageViewDragOutNewRectSnapped(DVPageView view, int32_t xStart, int32_t yStart,
                                         DVRect* result, DVCursor* cursors, int16_t nCursors)
{
  DVPageViewImpl* v = impl(view);
  // A missing view or result answers 0, which is also what a drag that ends without modifiers
  // gives, so 0 alone does not show that no drag took place.
  if (!v || !result)
    return 0;
  return v->dragOutNewRectSnapped(xStart, yStart, result, cursors, nCursors);
}

void DVPageViewDragRect(DVPageView view, int32_t xStart, int32_t yStart, const DVRect* start,
                        DVRect* result, int32_t dragType, const DVRect* extrema)
{
  DVPageViewImpl* v = impl(view);
  if (v && start && result)
    v->dragRect(xStart, yStart, *start, result, dragType, extrema);
}

uint32_t DVPageViewDragRectSnapped(DVPageView view, int32_t xStart, int32_t yStart,
                                   const DVRect* start, DVRect* result, int32_t dragType,
                                   const DVRect* extrema, DVCursor* cursors, int16_t nCursors)
{
  DVPageViewImpl* v = impl(view);
  if (!v || !start || !result)
    return 0;
  return v->dragRectSnapped(xStart, yStart, *start, result, dragType, extrema, cursors, nCursors);
}

uint32_t DVPageViewDragRectSnappedEx(const _t_DVDragRectParams* params)
{
  // Start and result are fixed-point page rectangles here, where the other drags take device
  // rectangles. The size field is not read, so the caller must pass a complete structure.
  if (!params || !params->pageView || !params->startRect || !params->resultRect)
    return 0;
  return impl(params->pageView)->dragRectSnappedEx(*params);
}

void DVPageViewDragRectAcross(DVPageView view, int32_t xStart, int32_t yStart, const DVRect* start,
                              DVRect* result, int32_t* pageNum, DUBool limitInPage)
{
  // Shares dragRectAcross with DVPageViewSnapRectAcross; the only difference is the flag before
  // the last, false here and true for snapping. The page number pointer is required, as the drag
  // may end on another page.
  DVPageViewImpl* v = impl(view);
  if (v && start && result && pageNum)
    v->dragRectAcross(xStart, yStart, *start, result, pageNum, false, limitInPage != 0);
}

void DVPageViewSnapRectAcross(DVPageView view, int32_t xStart, int32_t yStart, const DVRect* start,
                              DVRect* result, int32_t* pageNum, DUBool limitInPage)
{
  DVPageViewImpl* v = impl(view);
  if (v && start && result && pageNum)
    v->dragRectAcross(xStart, yStart, *start, result, pageNum, true, limitInPage != 0);
}

namespace {

// Common body of the two exported drags below, which differ only in the snap argument. The drawing
// callback is not checked here and may reach the implementation as null.
void dragAcrossEx(DVPageView view, int32_t xStart, int32_t yStart, const DVRect* start,
                  DVRect* result, int32_t* pageNum, bool snap, int16_t limitInPage,
                  DVDragRectAcrossDrawProc proc, void* clientData)
{
  DVPageViewImpl* v = impl(view);
  if (v && start && result && pageNum)
    v->dragRectAcrossEx(xStart, yStart, *start, result, pageNum, snap, limitInPage != 0, proc,
                        clientData);
}

} // namespace

void OVPageViewSnapRectAcrossEx(DVPageView view, int32_t xStart, int32_t yStart,
                                const DVRect* start, DVRect* result, int32_t* pageNum,
                                int16_t limitInPage, DVDragRectAcrossDrawProc proc,
                                void* clientData)
{
  dragAcrossEx(view, xStart, yStart, start, result, pageNum, true, limitInPage, proc, clientData);
}

void OVPageViewDragRectAcrossEx(DVPageView view, int32_t xStart, int32_t yStart,
                                const DVRect* start, DVRect* result, int32_t* pageNum,
                                int16_t limitInPage, DVDragRectAcrossDrawProc proc,
                                void* clientData)
{
  dragAcrossEx(view, xStart, yStart, start, result, pageNum, false, limitInPage, proc, clientData);
}

void DVPageViewTrackingBegin(DVPageView view, DVPageViewTrackingProc proc, void* clientData)
{
  DVPageViewImpl* v = impl(view);
  // A tracking overlay without a callback is refused. Keep the same callback and client data,
  // because DVPageViewIsTracking asks with both.
  if (v && proc)
    v->trackingBegin(proc, clientData);
}

void DVPageViewTrackingDraw(DVPageView view, const _t_DVViewRectD* rect)
{
  DVPageViewImpl* v = impl(view);
  if (!v)
    return;
  // As with DVPageViewDrawNow, queued input is left alone.
  if (rect) {
    // The record holds an origin and a size, not edges. The converted rectangle is a local, so the
    // pointer passed on is good only for the duration of the call.
    const QRectF area(rect->x, rect->y, rect->width, rect->height);
    v->trackingDraw(&area);
  } else {
    v->trackingDraw(nullptr);
  }
}

void DVPageViewTrackingEnd(DVPageView view)
{
  if (DVPageViewImpl* v = impl(view))
    v->trackingEnd();
}

DUBool DVPageViewIsTracking(DVPageView view, DVPageViewTrackingProc proc, void* clientData)
{
  DVPageViewImpl* v = impl(view);
  return v && v->isTracking(proc, clientData);
}

void* DVPageViewAddAssistantView(DVPageView view, DVAssistantViewDrawProc proc, void* clientData)
{
  DVPageViewImpl* v = impl(view);
  // The pointer answered is the handle that the remove and draw calls expect; null means that the
  // view or the callback was missing.
  return v && proc ? v->addAssistantView(proc, clientData) : nullptr;
}

void DVPageViewRemoveAssistantView(DVPageView view, void* assistantView)
{
  DVPageViewImpl* v = impl(view);
  if (v && assistantView)
    v->removeAssistantView(assistantView);
}

void DVPageViewDrawAssistantView(DVPageView view, void* assistantView, const _t_DURealRect* rect)
{
  DVPageViewImpl* v = impl(view);
  if (!v || !assistantView)
    return;
  if (rect) {
    // A local as well: the implementation may read it during the call but must not keep its
    // address.
    const QRectF area = NSRectFromASRealRect(*rect);
    v->drawAssistantView(assistantView, &area);
  } else {
    v->drawAssistantView(assistantView, nullptr);
  }
}

DVMenuPopUpProc DVPageViewSetMenuPopUpProc(DVMenuPopUpProc proc)
{
  // Answers the callback it replaces, so a temporary one can be swapped out again.
  return std::exchange(gMenuPopUp, proc);
}

// Shows a menu through the installed callback, which expects screen coordinates. With a page view,
// x and y are device pixels and go to view space and then to the screen; without one they are
// passed on unchanged as screen coordinates.
void* DVPageViewDoPopupMenu(DVPageView view, void* menu, int16_t x, int16_t y, DUBool flag,
                            int32_t item)
{
  if (!menu || !gMenuPopUp)
    return nullptr;
  DVPageViewImpl* v = impl(view);
  if (!v)
    return gMenuPopUp(menu, x, y, flag, item);
  DVPageLayoutImpl* layout = v->pageLayout();
  // With no layout there is no device space to convert from, so x and y are taken as view
  // coordinates.
  const QPointF viewPoint = layout ? layout->devicePointToView(x, y) : QPointF(x, y);
  const QPointF screen = v->viewPointToScreen(viewPoint);
  void* chosen = gMenuPopUp(menu, low16(screen.x()), low16(screen.y()), flag, item);
  // Runs after the menu has closed, so the page view must still exist when the callback returns.
  // The choice is held until the tracking areas are up to date.
  v->updateTrackingAreas();
  return chosen;
}

void DVPageViewSetCompositionPosition(DVPageView view, const _t_DVPoint* point)
{
  DVPageViewImpl* v = impl(view);
  if (!v)
    return;
  // A null point clears the position.
  if (!point) {
    v->setMarkedTextPosition(nullptr);
    return;
  }
  DVPageLayoutImpl* layout = v->pageLayout();
  // Without a layout the point cannot be converted, so the earlier position is kept, not cleared.
  if (!layout)
    return;
  const QPointF viewPoint = layout->devicePointToView(point->h, point->v);
  v->setMarkedTextPosition(&viewPoint);
}

// From here on the entries only show a note. Its text spells the function name with AV, so search
// for that spelling when tracing a note back to its source.
void DVPageViewDrawNowWithTransition(DVPageView view, void*)
{
  notImplemented(view, "This API is not implemented yet!(AVPageViewDrawNowWithTransition)");
}

void DVPageViewSetWireframeDrawing(DVPageView view, DUBool)
{
  notImplemented(view, "This API is not implemented yet!(AVPageViewSetWireframeDrawing)");
}

DUBool DVPageViewGetWireframeDrawing(DVPageView view)
{
  notImplemented(view, "This API is not implemented yet!(AVPageViewGetWireframeDrawing)");
  // The answer is 0 whatever was set before, since the setter stores nothing.
  return 0;
}

void DVPageViewSuspendOffscreenDrawing(DVPageView view)
{
  notImplemented(view, "This API is not implemented yet!(AVPageViewSuspendOffscreenDrawing)");
}

void DVPageViewResumeOffscreenDrawing(DVPageView view)
{
  notImplemented(view, "This API is not implemented yet!(AVPageViewResumeOffscreenDrawing)");
}

void DVPageViewShowControl(DVPageView view, DUAtom, DUBool)
{
  notImplemented(view, "This API is not implemented yet!(AVPageViewShowControl)");
}

void DVPageViewUpdateInfoPanel(DVPageView view, int32_t, void*)
{
  notImplemented(view, "This API is not implemented yet!(AVPageViewUpdateInfoPanel)");
}

DUBool DVPageViewGetNextView(DVPageView view, void*)
{
  notImplemented(view, "This API is not implemented yet!(AVPageViewGetNextView)");
  // Zero with the caller's pointer unused: nothing is written through it.
  return 0;
}

DUBool DVPageViewGetPixelInformationAtPoint(DVPageView view, int32_t, int32_t, void*)
{
  notImplemented(view, "This API is not implemented yet!(AVPageViewGetPixelInformationAtPoint)");
  // The info buffer is left as it was, so it must not be read after this answer.
  return 0;
}
