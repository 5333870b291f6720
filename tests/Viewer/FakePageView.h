// A page view and layout for the viewer suite: a column of pages of one
// size at a user zoom, with 72 dpi and backing scale 1, that records what
// the viewer layer asks of it.
#pragma once

#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVPageViewImpl.h"

#include <folvane/dd.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace viewer_test {

// Stands in for page geometry and page state: tests set the public fields, the code under test
// calls the overrides, and tests read the result back. The mapping depends on pageWidth,
// pageHeight and zoom alone. Page arguments are ignored, so page 0 and page 7 cover the same
// device rectangle, and rotation is stored without turning anything.
class FakePageLayout final : public DVPageLayoutImpl {
public:
  // Page size in points; device y of a page point is (height - v) * zoom.
  double pageWidth = 612, pageHeight = 792;
  // Keep this at 1 or more: goTo and setLogicalPageNum clamp to 0..pages - 1, and std::clamp is
  // undefined when the upper bound is below the lower one.
  int64_t pages = 10;
  int64_t current = 0;
  // Separate from current: setLogicalPageNum moves this one alone, goTo moves current alone.
  int64_t logical = 0;
  // Set by the test; goTo, scrollTo and zoomTo do not update the visible range.
  int64_t firstVisible = 0, lastVisible = 0;
  // Must not be zero, since devicePointToPage divides by it.
  double zoom = 1.0;
  int32_t zoomType = 0;
  int16_t rotation = 0;
  int16_t mode = 2;
  // Calls to beginOperation minus calls to endOperation: 0 again after balanced use, negative when
  // there was an end too many.
  int operationDepth = 0;
  bool atTop = false, atBottom = false;
  DDPage page = nullptr;
  // In device coordinates and fixed, so a change of zoom does not move or resize it.
  DVRect aperture{0, 0, 600, 800};
  // View coordinates are device coordinates shifted by this.
  QPointF viewOffset{1000, 2000};

  std::vector<int16_t> posted;
  // Holds the arguments as passed, including calls that left zoom as it was.
  std::vector<std::pair<int32_t, double>> zoomCalls;
  std::vector<QPointF> scrolls;
  std::vector<bool> pageEndScrolls;

  int64_t currentPage() const override { return current; }
  // Stores the page unclamped, unlike goTo, so a test can also see an out-of-range value arrive.
  void setCurrentPage(int64_t p) override { current = p; }
  int64_t numPages() const override { return pages; }
  int64_t getLogicalPageNum() const override { return logical; }
  int64_t setLogicalPageNum(int64_t p) override
  {
    // Answers the page that was set before, not the new one: with 10 pages and logical 0, asking
    // for 12 stores 9 and answers 0.
    return std::exchange(logical, std::clamp<int64_t>(p, 0, pages - 1));
  }
  DDPage getPage() override { return page; }
  int64_t firstVisiblePage() const override { return firstVisible; }
  int64_t lastVisiblePage() const override { return lastVisible; }
  void notifyPageViewChange(int16_t flags) override { posted.push_back(flags); }
  void beginOperation() override { ++operationDepth; }
  void endOperation() override { --operationDepth; }

  void goTo(int64_t p) override { current = std::clamp<int64_t>(p, 0, pages - 1); }
  void scrollTo(double x, double y) override { scrolls.emplace_back(x, y); }
  void scrollToRect(const DVRect*, bool, bool, int32_t) override {}
  void scrollToAnnot(DDAnnot) override {}
  // Answers from the flags the test set. scrollToPageEnd does not change them, so a page that was
  // not at its end stays so after the scroll.
  bool isScrollToPageEnd(bool top) const override { return top ? atTop : atBottom; }
  bool scrollToPageEnd(bool top) override
  {
    pageEndScrolls.push_back(top);
    return true;
  }

  double getZoomFactor() const override { return zoom; }
  int32_t getZoomType() const override { return zoomType; }
  void zoomTo(int32_t type, double factor) override
  {
    zoomCalls.emplace_back(type, factor);
    zoomType = type;
    // A type other than 0 is remembered but leaves the factor alone, as does a factor of zero or
    // less. From zoom 1, (0, 1.5) gives 1.5, and a following (2, 3.0) changes zoomType to 2 and
    // keeps 1.5.
    if (type == 0 && factor > 0)
      zoom = factor;
  }
  int16_t getRotate() const override { return rotation; }
  void rotateTo(int16_t r) override { rotation = r; }
  int16_t getMode() const override { return mode; }
  void setLayoutMode(int16_t m) override { mode = m; }

  void getAperture(DVRect* rect) const override { *rect = aperture; }
  void getGrayRect(DVRect* rect) const override
  {
    *rect = DVRect{-10, -10, static_cast<int32_t>(pageWidth * zoom) + 10,
                   static_cast<int32_t>(pageHeight * zoom) + 10};
  }
  QRectF getPageDevRect(int64_t) const override
  {
    return {0, 0, pageWidth * zoom, pageHeight * zoom};
  }

  // Page coordinates are 16.16 fixed point with v growing upwards, hence the division by 65536 and
  // the flip. A point at 72, 720 lands on device 72, 72 at zoom 1 and on 144, 144 at zoom 2.
  void pointToDevice(const _t_DUFixedPoint& p, int32_t* x, int32_t* y, int32_t) const override
  {
    *x = static_cast<int32_t>(std::floor(p.h / 65536.0 * zoom));
    *y = static_cast<int32_t>(std::floor((pageHeight - p.v / 65536.0) * zoom));
  }
  void devicePointToPage(int32_t x, int32_t y, _t_DUFixedPoint* p, int32_t) const override
  {
    // The added half takes the middle of the pixel, so that flooring in pointToDevice returns to
    // the same pixel. At zoom 1, device 10, 20 becomes 10.5, 771.5 in points and maps back to 10,
    // 20; without the half, a rounding error could fall into the neighbouring pixel.
    p->h = static_cast<DUFixed>((x + 0.5) / zoom * 65536);
    p->v = static_cast<DUFixed>((pageHeight - (y + 0.5) / zoom) * 65536);
  }
  void rectToDevice(const _t_DUFixedRect&, DVRect* r, int32_t) const override { *r = {}; }
  void deviceRectToPage(const DVRect& d, _t_DUFixedRect* r, int32_t page) const override
  {
    _t_DUFixedPoint a, b;
    devicePointToPage(d.left, d.top, &a, page);
    // Right and bottom lie just outside the rectangle, so the last pixel inside is one less. Left
    // 0, top 0, right 100, bottom 50 at zoom 1 gives corners 0.5, 791.5 and 99.5, 742.5 in points.
    devicePointToPage(d.right - 1, d.bottom - 1, &b, page);
    *r = {a.h, a.v, b.h, b.v};
  }
  void deviceToInfo(int32_t, int32_t, QPointF* info, int32_t) const override { *info = {}; }
  void infoToDevice(QPointF, int32_t* x, int32_t* y, int32_t) const override { *x = *y = 0; }
  void pointToInfo(const _t_DUFixedPoint&, QPointF* info, int32_t) const override { *info = {}; }
  void infoToPoint(QPointF, _t_DUFixedPoint* p, int32_t) const override { *p = {}; }
  QPointF pointToView(const _t_DUFixedPoint&, int32_t) const override { return {}; }
  void viewPointToPage(QPointF, _t_DUFixedPoint* p, int32_t) const override { *p = {}; }
  QRectF rectToView(const _t_DUFixedRect&, int32_t) const override { return {}; }
  void viewRectToPage(const QRectF&, _t_DUFixedRect* r, int32_t) const override { *r = {}; }
  QPointF devicePointToView(int32_t x, int32_t y) const override
  {
    // Device 5, 7 becomes view 1005, 2007 with the default offset, so device numbers used as view
    // numbers show up in a test. viewPointToDevice is no inverse of this; it writes zeros.
    return QPointF(x, y) + viewOffset;
  }
  void viewPointToDevice(QPointF, int32_t* x, int32_t* y) const override { *x = *y = 0; }
  QRectF deviceRectToView(const DVRect*) const override { return {}; }
  void viewRectToDevice(const QRectF&, DVRect* r) const override { *r = {}; }
  void getPageToDevFixedMatrix(_t_DUFixedMatrix* m, int64_t) const override { *m = {}; }
  void getPageToDevRealMatrix(_t_DURealMatrix* m, int64_t) const override { *m = {}; }
  void getDevToPageFixedMatrix(_t_DUFixedMatrix* m, int64_t) const override { *m = {}; }
  void getPageToViewFixedMatrix(_t_DUFixedMatrix* m, int64_t) const override { *m = {}; }
  void getPagetoViewRealMatrix(_t_DURealMatrix* m, int64_t) const override { *m = {}; }
  // Gives the zoom for both axes. The matrix getters above assign an empty value rather than an
  // identity, so code that maps through them gets nothing useful here.
  void getPageToDevScaling(float* x, float* y) const override
  {
    *x = *y = static_cast<float>(zoom);
  }
  void transformRectRZ(uint32_t, _t_DURealRect*, _t_DURealMatrix*) const override {}
  void deviceRectToPageRZ(uint32_t, int32_t, int32_t, const DVRect&, _t_DUFixedRect*) const override
  {}
  void appearanceGetAVMatrix(uint32_t, DabObj, const _t_DUFixedRect&,
                             _t_DUFixedMatrix*) const override
  {}
  // Annotation rectangles: the page rectangle mapped as by pointToDevice.
  void getAnnotRect(DDAnnot annot, DVRect* r) const override
  {
    // Left and top are rounded down, right and bottom up, so the result encloses the annotation.
    // At zoom 1, left 10.2, top 700.5, right 20.2, bottom 690.5 becomes 10, 91, 21, 102.
    _t_DUFixedRect f{};
    DDAnnotGetRect(annot, &f);
    *r = DVRect{static_cast<int32_t>(std::floor(f.left / 65536.0 * zoom)),
                static_cast<int32_t>(std::floor((pageHeight - f.top / 65536.0) * zoom)),
                static_cast<int32_t>(std::ceil(f.right / 65536.0 * zoom)),
                static_cast<int32_t>(std::ceil((pageHeight - f.bottom / 65536.0) * zoom))};
  }
  void getAnnotRectRZ(DDAnnot annot, DVRect* r) const override { getAnnotRect(annot, r); }
  // Only the requested position is kept, not which annotation it was for. The annotation itself
  // does not move, so getAnnotRect goes on answering its old place.
  void setAnnotLocation(DDAnnot, int32_t x, int32_t y) override { located.push_back({x, y}); }
  std::vector<std::pair<int32_t, int32_t>> located;
};

// Owns the fake layout and plays the page view around it. Tests steer it through plain fields such
// as hasFocus, webLink or mouse and check the counters and vectors; many remaining overrides do
// nothing or answer a fixed value.
class FakePageView final : public DVPageViewImpl {
public:
  FakePageLayout layout;
  // Cleared to make pageLayout() answer null, for the path of a view without a layout.
  bool hasLayout = true;
  DVDoc document = nullptr;
  bool fullScreen = false;
  int historyPushes = 0;
  // Counts display() and trackingDraw() together, so a test cannot tell the two apart by this
  // number.
  int displays = 0;
  std::vector<bool> nextPageScrolls;
  std::vector<_t_DVDestInfo> delayed;

  // The handle is made from this very object, so the view has to outlive its use.
  DVPageView handle() { return DVPageViewFromImpl(this); }

  DVPageLayoutImpl* pageLayout() const override
  {
    return hasLayout ? const_cast<FakePageLayout*>(&layout) : nullptr;
  }
  DVDoc doc() const override { return document; }
  DVWindow window() const override { return nullptr; }
  void pushViewHistory() override { ++historyPushes; }
  void goToPreviousView() override {}
  void goToNextView() override {}
  // Leaves both outputs untouched, so a caller sees whatever it put there beforehand.
  void getContentPreparedPages(int64_t*, int64_t*) const override {}
  int32_t getSelectedPages(int32_t*, int32_t) override { return 0; }
  bool isRulerShown() const override { return false; }
  void showRuler(bool) override {}
  void delayUseDestInfo(const _t_DVDestInfo& info) override { delayed.push_back(info); }
  void cancelUseDestInfo() override {}
  void invalidateRect(const DVRect* rect) override
  {
    // A null rectangle is recorded as an empty DVRect, so it looks the same as an explicit empty
    // one.
    invalidated.push_back(rect ? *rect : DVRect{});
    // Taken at the moment of the call, as the caller may switch the logical page and restore it
    // afterwards. Entry i belongs to invalidated[i].
    invalidatedOnPage.push_back(layout.logical);
  }
  void invalidateViewRect(const _t_DURealRect*) override {}
  void invalidateSelection(const DVRect*) override {}
  void display() override { ++displays; }
  QColor clrDraw() const override { return {}; }
  void setClrDraw(const QColor&) override {}
  void drawAVRect(const DVRect&) override {}
  void drawRectOutline(const DVRect&, int32_t, const DUFixed*, int32_t) override {}
  void drawRectHandles(const DVRect&, bool, int32_t) override {}
  void drawRectOutlineWithHandles(const DVRect&, bool, bool, const DUFixed*, int32_t) override {}
  void ghostRectOutline(const DVRect&) override {}
  void insetRect(const DVRect&, bool) override {}
  void drawCosObj(DabObj, const DVRect&, const _t_DUFixedMatrix*) override {}
  void drawAnnotAppearance(DDAnnot, const DVRect&) override {}
  void cachePage(void*, const DVRect&, DDAnnot) override {}
  void getMousePosition(int32_t* x, int32_t* y) const override
  {
    *x = mouse.first;
    *y = mouse.second;
  }
  void getMousePositionSnapped(int32_t*, int32_t*, int16_t) const override {}
  void snapPoint(int32_t*, int32_t*, int16_t) const override {}
  void snapPoint(_t_DUFixedPoint*, int16_t) const override {}
  // The dragged rectangle is `dragged`, or the press point without one.
  void dragOutNewRect(int32_t x, int32_t y, DVRect* r, bool) override
  {
    *r = hasDragged ? dragged : DVRect{x, y, x, y};
  }
  uint32_t dragOutNewRectSnapped(int32_t, int32_t, DVRect*, DVCursor*, int16_t) override
  {
    return 0;
  }
  void dragRect(int32_t, int32_t, const DVRect&, DVRect*, int32_t, const DVRect*) override {}
  uint32_t dragRectSnapped(int32_t, int32_t, const DVRect&, DVRect*, int32_t, const DVRect*,
                           DVCursor*, int16_t) override
  {
    return 0;
  }
  // Differs from the 0 of the other snapped drags, so a result handed on by the caller shows which
  // of them was used.
  uint32_t dragRectSnappedEx(const _t_DVDragRectParams&) override { return 5; }
  void dragRectAcross(int32_t, int32_t, const DVRect&, DVRect*, int32_t*, bool, bool) override {}
  void trackingBegin(DVPageViewTrackingProc, void*) override {}
  void trackingDraw(const QRectF*) override { ++displays; }
  void trackingEnd() override {}
  bool isTracking(DVPageViewTrackingProc, void*) const override { return false; }
  void* addAssistantView(DVAssistantViewDrawProc, void*) override { return nullptr; }
  void removeAssistantView(void*) override {}
  void drawAssistantView(void*, const QRectF*) override {}
  void updateTrackingAreas() override {}
  QPointF viewPointToScreen(QPointF view) const override { return view; }
  void setMarkedTextPosition(const QPointF*) override {}
  bool isDoingFullScreen() const override { return fullScreen; }
  void scrollToNextPage(bool backward) override { nextPageScrolls.push_back(backward); }
  bool getFocusAnnot(DDAnnot* annot) const override
  {
    // Without a focus the output is left as it was, so callers have to look at the answer first.
    if (!hasFocus)
      return false;
    *annot = focus;
    return true;
  }
  void setHoverAnnot(DDAnnot annot) override { hovers.push_back(annot); }
  void setCursorAnnot(DDAnnot annot) override { cursorAnnots.push_back(annot); }
  bool filterKeyDownForFocusAnnot(uint16_t key, int16_t, int16_t*) override
  {
    // Recorded before the answer, so keys the filter declines are listed too.
    filteredKeys.push_back(key);
    return filterUsesKeys;
  }
  bool hasPopupController(DDAnnot) const override { return popupOpen; }
  bool isWebLinkAtPoint(int32_t, int32_t) override { return webLink; }
  bool clearFocusAnnot() override
  {
    // Counts the request only: hasFocus and focus keep their values, and the answer is true even
    // when nothing had the focus.
    ++focusClears;
    return true;
  }
  bool guideAdjustCursor(int32_t, int32_t) override { return guide; }
  void zoomDrag(int32_t x, int32_t y) override { zoomDrags.push_back({x, y}); }

  std::vector<DVRect> invalidated;
  std::vector<int64_t> invalidatedOnPage;
  bool hasFocus = false;
  DDAnnot focus{};
  std::vector<DDAnnot> hovers;
  std::vector<DDAnnot> cursorAnnots;
  std::pair<int32_t, int32_t> mouse{0, 0};
  std::vector<uint16_t> filteredKeys;
  bool filterUsesKeys = false;
  bool popupOpen = false;
  bool webLink = false;
  bool guide = false;
  int focusClears = 0;
  // While false, dragOutNewRect answers a rectangle of no size at the press point, like a click
  // without a drag.
  bool hasDragged = false;
  DVRect dragged{};
  std::vector<std::pair<int32_t, int32_t>> zoomDrags;
};

} // namespace viewer_test
