// What the viewer layer asks of a page view and of its layout model. A
// page-view handle is the page view object itself, seen through
// DVPageViewImpl; the page view and its layout implement these.
#pragma once

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVWindowHandle.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

class DVPageAnnotCache;
class DVPageTextImpl;
struct _t_DVDestInfo;
struct _t_DVDragRectParams;

// A view rectangle of doubles as origin and size, handed to overlay and
// assistant-view drawing procedures.
struct _t_DVViewRectD {
  double x;
  double y;
  double width;
  double height;
};

typedef void (*DVPageViewTrackingProc)(void* overlay, const _t_DVViewRectD* bounds,
                                       void* clientData);
// Draws a plug-in's assistant view: (page view, the assistant view, the
// rectangle to draw in the assistant view's points, client data).
typedef void (*DVAssistantViewDrawProc)(DVPageView pageView, void* assistantView,
                                        const _t_DVViewRectD* rect, void* clientData);
// Draws the feedback of an across drag: (page view, always null, the device
// rectangle of the logical page, client data).
typedef void (*DVDragRectAcrossDrawProc)(DVPageView view, void* reserved, const DVRect* rect,
                                         void* clientData);

// The geometry model of one page view. Page numbers are 0-based; device
// space is relative to the page passed (the viewer passes the working page).
class DVPageLayoutImpl {
public:
  virtual ~DVPageLayoutImpl() = default;

  virtual int64_t currentPage() const = 0;
  // Stored without scrolling.
  virtual void setCurrentPage(int64_t page) = 0;
  virtual int64_t numPages() const = 0;
  virtual int64_t getLogicalPageNum() const = 0;
  // Clamps into the page range; answers the previous logical page.
  virtual int64_t setLogicalPageNum(int64_t page) = 0;
  // Kept by the layout; callers do not release it.
  virtual DDPage getPage() = 0;
  virtual int64_t firstVisiblePage() const = 0;
  virtual int64_t lastVisiblePage() const = 0;
  // Posts now, or collects inside an operation bracket.
  virtual void notifyPageViewChange(int16_t flags) = 0;
  virtual void beginOperation() = 0;
  virtual void endOperation() = 0;

  // Clamps the page.
  virtual void goTo(int64_t page) = 0;
  // A view point becomes the top-left corner of the visible area.
  virtual void scrollTo(double x, double y) = 0;
  virtual void scrollToRect(const DVRect* rect, bool favorLeft, bool favorTop, int32_t margin) = 0;
  virtual void scrollToAnnot(DDAnnot annot) = 0;
  virtual bool isScrollToPageEnd(bool top) const = 0;
  virtual bool scrollToPageEnd(bool top) = 0;

  // Stored zoom times 72 over the resolution.
  virtual double getZoomFactor() const = 0;
  virtual int32_t getZoomType() const = 0;
  virtual void zoomTo(int32_t type, double factor) = 0;
  virtual int16_t getRotate() const = 0;
  virtual void rotateTo(int16_t rotation) = 0;
  virtual int16_t getMode() const = 0;
  virtual void setLayoutMode(int16_t mode) = 0;

  virtual void getAperture(DVRect* rect) const = 0;
  virtual void getGrayRect(DVRect* rect) const = 0;
  // In backing pixels.
  virtual QRectF getPageDevRect(int64_t page) const = 0;

  virtual void pointToDevice(const _t_DUFixedPoint& point, int32_t* x, int32_t* y,
                             int32_t page) const = 0;
  virtual void devicePointToPage(int32_t x, int32_t y, _t_DUFixedPoint* point,
                                 int32_t page) const = 0;
  virtual void rectToDevice(const _t_DUFixedRect& rect, DVRect* devRect, int32_t page) const = 0;
  virtual void deviceRectToPage(const DVRect& devRect, _t_DUFixedRect* rect,
                                int32_t page) const = 0;
  virtual void deviceToInfo(int32_t x, int32_t y, QPointF* info, int32_t page) const = 0;
  virtual void infoToDevice(QPointF info, int32_t* x, int32_t* y, int32_t page) const = 0;
  virtual void pointToInfo(const _t_DUFixedPoint& point, QPointF* info, int32_t page) const = 0;
  virtual void infoToPoint(QPointF info, _t_DUFixedPoint* point, int32_t page) const = 0;
  virtual QPointF pointToView(const _t_DUFixedPoint& point, int32_t page) const = 0;
  virtual void viewPointToPage(QPointF view, _t_DUFixedPoint* point, int32_t page) const = 0;
  virtual QRectF rectToView(const _t_DUFixedRect& rect, int32_t page) const = 0;
  virtual void viewRectToPage(const QRectF& view, _t_DUFixedRect* rect, int32_t page) const = 0;
  // Relative to the logical page.
  virtual QPointF devicePointToView(int32_t x, int32_t y) const = 0;
  virtual void viewPointToDevice(QPointF view, int32_t* x, int32_t* y) const = 0;
  virtual QRectF deviceRectToView(const DVRect* devRect) const = 0;
  virtual void viewRectToDevice(const QRectF& view, DVRect* devRect) const = 0;

  virtual void getPageToDevFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const = 0;
  virtual void getPageToDevRealMatrix(_t_DURealMatrix* m, int64_t page) const = 0;
  virtual void getDevToPageFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const = 0;
  virtual void getPageToViewFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const = 0;
  virtual void getPagetoViewRealMatrix(_t_DURealMatrix* m, int64_t page) const = 0;
  virtual void getPageToDevScaling(float* xScale, float* yScale) const = 0;

  // Forms for annotations flagged NoZoom (8) and NoRotate (16), on the
  // logical page.
  virtual void transformRectRZ(uint32_t flags, _t_DURealRect* rect,
                               _t_DURealMatrix* matrix) const = 0;
  virtual void deviceRectToPageRZ(uint32_t flags, int32_t xHot, int32_t yHot, const DVRect& devRect,
                                  _t_DUFixedRect* rect) const = 0;
  virtual void appearanceGetAVMatrix(uint32_t flags, DabObj appearance, const _t_DUFixedRect& rect,
                                     _t_DUFixedMatrix* matrix) const = 0;

  // The annotation's rectangle through the logical page's conversion, and
  // in the NoZoom and NoRotate forms where its flags (or being a pop-up)
  // ask for them; no handler is asked.
  virtual void getAnnotRect(DDAnnot annot, DVRect* rect) const = 0;
  virtual void getAnnotRectRZ(DDAnnot annot, DVRect* rect) const = 0;
  // Moves the annotation so that its device rectangle starts at (x, y).
  virtual void setAnnotLocation(DDAnnot annot, int32_t x, int32_t y) = 0;
};

class DVPageViewImpl {
public:
  virtual ~DVPageViewImpl() = default;

  // Each may be null only while the view is being set up.
  virtual DVPageLayoutImpl* pageLayout() const = 0;
  virtual DVDoc doc() const = 0;
  virtual DVWindow window() const = 0;

  // The view history of the page view's document.
  virtual void pushViewHistory() = 0;
  virtual void goToPreviousView() = 0;
  virtual void goToNextView() = 0;

  // Both -1 when the platform prepared nothing.
  virtual void getContentPreparedPages(int64_t* first, int64_t* last) const = 0;
  // The page organiser's selection; pages may be null.
  virtual int32_t getSelectedPages(int32_t* pages, int32_t capacity) = 0;
  // False without an enclosing scroll view.
  virtual bool isRulerShown() const = 0;
  virtual void showRuler(bool show) = 0;
  virtual void delayUseDestInfo(const _t_DVDestInfo& info) = 0;
  virtual void cancelUseDestInfo() = 0;

  // Null rectangles mean the whole view.
  virtual void invalidateRect(const DVRect* rect) = 0;
  virtual void invalidateViewRect(const _t_DURealRect* rect) = 0;
  virtual void invalidateSelection(const DVRect* rect) = 0;
  // Draws at once.
  virtual void display() = 0;

  virtual QColor clrDraw() const = 0;
  virtual void setClrDraw(const QColor& color) = 0;
  virtual void drawAVRect(const DVRect& rect) = 0;
  virtual void drawRectOutline(const DVRect& rect, int32_t lineWidth, const DUFixed* dashArray,
                               int32_t arrayLen) = 0;
  virtual void drawRectHandles(const DVRect& rect, bool midPoints, int32_t lineWidth) = 0;
  virtual void drawRectOutlineWithHandles(const DVRect& rect, bool midPoints, bool thin,
                                          const DUFixed* dashArray, int32_t arrayLen) = 0;
  virtual void ghostRectOutline(const DVRect& rect) = 0;
  virtual void insetRect(const DVRect& rect, bool down) = 0;
  virtual void drawCosObj(DabObj obj, const DVRect& rect, const _t_DUFixedMatrix* matrix) = 0;
  virtual void drawAnnotAppearance(DDAnnot annot, const DVRect& rect) = 0;
  virtual void cachePage(void* displayContext, const DVRect& updateRect, DDAnnot annotExclude) = 0;

  virtual void getMousePosition(int32_t* x, int32_t* y) const = 0;
  virtual void getMousePositionSnapped(int32_t* x, int32_t* y, int16_t direction) const = 0;
  virtual void snapPoint(int32_t* x, int32_t* y, int16_t direction) const = 0;
  virtual void snapPoint(_t_DUFixedPoint* point, int16_t direction) const = 0;
  virtual void dragOutNewRect(int32_t xStart, int32_t yStart, DVRect* result, bool checkLimit) = 0;
  // The drags answering modifiers answer the viewer flags at the end.
  virtual uint32_t dragOutNewRectSnapped(int32_t xStart, int32_t yStart, DVRect* result,
                                         DVCursor* cursors, int16_t nCursors) = 0;
  virtual void dragRect(int32_t xStart, int32_t yStart, const DVRect& start, DVRect* result,
                        int32_t dragType, const DVRect* extrema) = 0;
  virtual uint32_t dragRectSnapped(int32_t xStart, int32_t yStart, const DVRect& start,
                                   DVRect* result, int32_t dragType, const DVRect* extrema,
                                   DVCursor* cursors, int16_t nCursors) = 0;
  virtual uint32_t dragRectSnappedEx(const _t_DVDragRectParams& params) = 0;
  virtual void dragRectAcross(int32_t xStart, int32_t yStart, const DVRect& start, DVRect* result,
                              int32_t* pageNum, bool snap, bool limitInPage) = 0;
  // The same drawing its feedback through the caller's procedure.
  virtual void dragRectAcrossEx(int32_t xStart, int32_t yStart, const DVRect& start, DVRect* result,
                                int32_t* pageNum, bool snap, bool limitInPage,
                                DVDragRectAcrossDrawProc, void*)
  {
    dragRectAcross(xStart, yStart, start, result, pageNum, snap, limitInPage);
  }

  virtual void trackingBegin(DVPageViewTrackingProc proc, void* data) = 0;
  // Marks the area (null: all) of the overlay and draws it at once.
  virtual void trackingDraw(const QRectF* rect) = 0;
  virtual void trackingEnd() = 0;
  virtual bool isTracking(DVPageViewTrackingProc proc, void* data) const = 0;
  virtual void* addAssistantView(DVAssistantViewDrawProc proc, void* data) = 0;
  virtual void removeAssistantView(void* view) = 0;
  virtual void drawAssistantView(void* view, const QRectF* dirtyRect) = 0;
  virtual void updateTrackingAreas() = 0;
  // A point of the page view in global screen coordinates.
  virtual QPointF viewPointToScreen(QPointF view) const = 0;
  // Places the shared marked-text view; null restores its default place.
  virtual void setMarkedTextPosition(const QPointF* viewPoint) = 0;

  virtual bool isDoingFullScreen() const = 0;
  virtual void scrollToNextPage(bool backward) = 0;

  // The annotation that takes keys; false when none. A page view without
  // keyboard focus handling has none.
  virtual bool getFocusAnnot(DDAnnot*) const { return false; }
  // True when the annotation has, or now takes, the focus.
  virtual bool setFocusAnnot(DDAnnot, void*) { return false; }
  virtual bool isFocusAnnot(DDAnnot) const { return false; }
  // The focus annotation handler's answer to the operation; 0 without one.
  virtual int16_t focusAnnotPerformOp(int16_t) { return 0; }
  // The annotation under the mouse, whose area the page view highlights;
  // the null object clears it.
  virtual void setHoverAnnot(DDAnnot) {}
  // The annotation under the mouse; a change tells the old one the mouse
  // left and the new one it entered. The null object: none.
  virtual void setCursorAnnot(DDAnnot) {}
  // The page view's own key handling for the focus annotation (moving the
  // focus between annotations); answers whether it used the key, and
  // through the last argument (may be null) the result of a focus change.
  virtual bool filterKeyDownForFocusAnnot(uint16_t, int16_t, int16_t*) { return false; }
  // Whether the note pop-up of that pop-up annotation is open in this view.
  virtual bool hasPopupController(DDAnnot) const { return false; }
  // Inverts the colours of a device rectangle while the view paints.
  virtual void invertRect(const DVRect&) {}
  // The tooltip over the view; empty removes it.
  virtual void setToolTipText(const QString&) {}

  // What the tools ask of the view under the mouse; each answers "nothing
  // there" until its feature is in place.
  virtual bool isWebLinkAtPoint(int32_t, int32_t) { return false; }
  // True when a focus annotation lost the focus.
  virtual bool clearFocusAnnot() { return false; }
  // True when a guide lies at the device point and its cursor was set.
  virtual bool guideAdjustCursor(int32_t, int32_t) { return false; }
  // Zooms while the mouse is dragged up or down from the press point.
  virtual void zoomDrag(int32_t, int32_t) {}
  // The view's text model; null for views without one.
  virtual DVPageTextImpl* pageText() const { return nullptr; }
  // Shows or hides the text caret.
  virtual void showCaret(bool) {}
  // What the view keeps of its pages' annotations for hit tests, cleared
  // by the view when its document changes; null keeps nothing.
  virtual DVPageAnnotCache* annotCache() { return nullptr; }
  // The page organiser re-reads the page labels and redraws its numbers;
  // other views show none.
  virtual void invalidatePageNumber() {}
};

inline DVPageViewImpl* DVPageViewToImpl(DVPageView view)
{
  return reinterpret_cast<DVPageViewImpl*>(view);
}

inline DVPageView DVPageViewFromImpl(DVPageViewImpl* impl)
{
  return reinterpret_cast<DVPageView>(impl);
}
