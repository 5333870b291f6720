// The geometry model of one page view: places the pages of a document in
// the page view's document area for a layout mode and zoom, converts between
// page, info, view and device space, tracks the visible and current pages,
// scrolls and navigates, and batches the page-view change reports.
//
// Document coordinates are doubles: the page view shows a window (its
// client rectangle) onto a document area that may exceed any widget size.
#pragma once

#include "Common/DeviceGeometry.h"
#include "Notification/YSDocChanges.h"
#include "PageView/YSPageInfo.h"

#include <folvane/types.h>

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class YSLayoutPrefs;
class YSPageLayoutSink;
class YSPageLayoutView;
class YSPageSource;

class YSPageLayout {
public:
  // Borrows prefs and sink; both must outlive the layout.
  YSPageLayout(YSLayoutPrefs* prefs, YSPageLayoutSink* sink);
  ~YSPageLayout();
  YSPageLayout(const YSPageLayout&) = delete;
  YSPageLayout& operator=(const YSPageLayout&) = delete;

  // Set-up, once: reads the page boxes, chooses the mode and zoom.
  void initLayout(std::unique_ptr<YSPageSource> source, YSPageLayoutView* pageView);
  void initPageBox();
  YSPageLayoutView* pageView() const { return pageView_; }
  // The page view clears it when it goes away.
  void setPageView(YSPageLayoutView* pageView) { pageView_ = pageView; }
  YSPageSource* source() const { return source_.get(); }
  DDDoc pdDoc() const { return pdDoc_; }

  // Logical page and its engine page.
  int64_t numPages() const { return static_cast<int64_t>(pageInfos.size()); }
  // Clamps into the page range; answers the previous logical page.
  int64_t setLogicalPageNum(int64_t page);
  int64_t getLogicalPageNum() const { return logicalPage; }
  // Takes ownership; releases the page held before.
  void setPdPage(DDPage page);
  DDPage getPage();

  // Page rectangles; the zero rectangle outside the page range.
  QRectF getPageRect(int64_t page) const;
  QRectF getPageGrayRect(int64_t page) const;
  QRectF getPageDevRect(int64_t page) const;
  QRectF getPageDevGrayRect(int64_t page) const;
  int16_t getPageRotate(int64_t page) const;
  void getGrayRect(DVRect* rect) const;
  void getAperture(DVRect* rect) const;
  void getPageToDevScaling(float* xScale, float* yScale) const;

  // Matrices; all zero outside the page range.
  void getPagetoViewRealMatrix(_t_DURealMatrix* m, int64_t page) const;
  void getPageToViewFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const;
  void getPageToDevRealMatrix(_t_DURealMatrix* m, int64_t page) const;
  void getPageToDevFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const;
  void getDevToPageRealMatrix(_t_DURealMatrix* m, int64_t page) const;
  void getDevToPageFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const;

  // Conversions between page (16.16, y up), view (points, y down), device
  // (whole pixels of a page's device rectangle) and info space.
  QPointF pointToView(const _t_DUFixedPoint& point, int32_t page) const;
  void viewPointToPage(QPointF view, _t_DUFixedPoint* point, int32_t page) const;
  QRectF rectToView(const _t_DUFixedRect& rect, int32_t page) const;
  void viewRectToPage(const QRectF& view, _t_DUFixedRect* rect, int32_t page) const;
  void pointToDevice(const _t_DUFixedPoint& point, int32_t* x, int32_t* y, int32_t page) const;
  void devicePointToPage(int32_t x, int32_t y, _t_DUFixedPoint* point, int32_t page) const;
  void rectToDevice(const _t_DUFixedRect& rect, DVRect* devRect, int32_t page) const;
  void deviceRectToPage(const DVRect& devRect, _t_DUFixedRect* rect, int32_t page) const;
  void deviceToInfo(int32_t x, int32_t y, QPointF* info, int32_t page) const;
  void infoToDevice(QPointF info, int32_t* x, int32_t* y, int32_t page) const;
  void pointToInfo(const _t_DUFixedPoint& point, QPointF* info, int32_t page) const;
  void infoToPoint(QPointF info, _t_DUFixedPoint* point, int32_t page) const;
  // View to device and back are relative to the logical page.
  void viewPointToDevice(QPointF view, int32_t* x, int32_t* y) const;
  void viewRectToDevice(const QRectF& view, DVRect* devRect) const;
  QPointF devicePointToView(int32_t x, int32_t y) const;
  QRectF deviceRectToView(const DVRect* devRect) const;
  // The render matrix of a tile bitmap (origin bottom-left, y up) and the
  // page-space update rectangles of count view rectangles.
  void getTrans(int64_t page, const QRectF& tile, const QRectF* viewRects,
                _t_DUFixedRect* fixedRects, int32_t count, _t_DURealMatrix* matrix) const;

  void updatePageBox();
  void updatePageMatrix();

  // The shared page-image cache for this layout's pages. The key's pixel
  // size is the page rectangle times the backing scale, floored: the size
  // the renderer makes its page bitmaps, so its images are found again.
  QSize pageBitmapSize(int64_t page) const;
  void addCache(int64_t page, const QImage& image);
  // A preview rendered for a page not drawn sharp yet.
  void addPreview(int64_t page, const QImage& preview);
  // Forgets this layout's pages in the shared cache's eviction order.
  void leaveCache();
  QImage findCache(int64_t page) const;
  QImage findCache(int64_t page, bool* isValid) const;
  QImage findCache(int64_t page, bool includeDirty, bool* isValid) const;
  void clearCache(int64_t page);
  void clearCache();

  // Layout calculation.
  void calcLayout();
  // Marks the boxes of first..last to be read again at the next layout.
  void invalidatePages(int64_t first, int64_t last);
  void updatePages(int64_t first, int64_t last);
  void updateAllPages();
  bool isPageMode() const;
  bool isGridLayout() const { return layoutMode == 7; }
  bool isDocAssemblyMode() const { return layoutMode == 7; }
  int16_t getMode() const { return layoutMode; }
  double getHoriPageGap() const;
  double getVertPageGap() const;
  static bool isLeftPage(int64_t page, bool bLeftMode, bool bRightBinding);

  // Batched change reports.
  void beginOperation();
  void endOperation();
  bool isOperating() const { return operationCount > 0; }
  void setViewHistoryFlag() { bViewHistoryFlag = true; }
  void updatePopupPos();
  void notifyPageViewChange(int16_t flags);
  bool isLayoutValid() const { return true; }
  void performPageAction();
  void checkVisiblePage();

  // Current and visible pages.
  void recalcVisiblePage();
  void recalcCurrentPage();
  void setCurrPageNum(int64_t page);
  int64_t getPageAtPoint(QPointF point) const;
  void getPagesAtRect(const QRectF& rect, int64_t* startPage, int64_t* endPage) const;

  // Navigation and scrolling.
  void goTo(int64_t page);
  void gotoPrevPage();
  void gotoNextPage();
  void scrollTo(double x, double y);
  void onScroll();
  void onSize();
  QRectF adjustScroll(const QRectF& proposed);
  void scrollToRect(const DVRect* rect, bool favorLeft, bool favorTop, int32_t margin);
  void scrollToAnnot(DDAnnot annot);

  // Annotation geometry on the logical page. Annotations flagged NoZoom (8)
  // keep their 100 % size and NoRotate (16) ones stay upright, both about
  // their top-left page corner; pop-ups always count as both.
  void getAnnotRect(DDAnnot annot, DVRect* rect) const;
  void getAnnotRectRZ(DDAnnot annot, DVRect* rect) const;
  void transformRectRZ(uint32_t flags, _t_DURealRect* rect, _t_DURealMatrix* matrix) const;
  void transformRectRZ(uint32_t flags, _t_DUFixedRect* rect, _t_DUFixedMatrix* matrix) const;
  // The page rectangle at which an annotation with those flags shows at
  // the device rectangle, whose top-left corner is the hot point.
  void deviceRectToPageRZ(uint32_t flags, int32_t xHot, int32_t yHot, const DVRect& devRect,
                          _t_DUFixedRect* rect) const;
  // Moves the annotation so that its device rectangle starts at (x, y).
  void setAnnotLocation(DDAnnot annot, int32_t x, int32_t y);
  // The matrix that keeps a NoRotate appearance upright in its box.
  void appearanceGetAVMatrix(uint32_t flags, DabObj appearance, _t_DUFixedMatrix* matrix) const;
  bool isScrollToPageEnd(bool top) const;
  bool scrollToPageEnd(bool top);

  // Mode, zoom and rotation.
  void initLayoutMode();
  void initZoom();
  int16_t ForceModeByShowCover(int16_t mode) const;
  static double clampZoomRatio(double zoom, double dpi);
  double clampZoomRatio(double zoom) const;
  double getZoomFactor() const;
  double getZoomFactorReal() const { return zoom; }
  int32_t getZoomType() const { return zoomType; }
  void setZoomType(int32_t type) { zoomType = type; }
  void zoomTo(int32_t type, double factor);
  void setLayoutMode(int16_t mode);
  void rotateView(bool clockwise);
  void rotateTo(int16_t rotation);
  void calcLayoutByPreference();
  void setLayoutInit(bool on) { bLayoutInit = on; }
  bool isLayoutInit() const { return bLayoutInit; }

  // State; plain fields, read and written by the page view and its helpers.
  bool bLayoutInit = true;
  bool bViewHistoryFlag = false;
  bool bUpdatePopupPosFlag = false;
  bool bScrollFlag = false;
  bool bZoomChangeFlag = false;
  bool bPageNumChangeFlag = false;
  bool bResizeFlag = false;
  bool bCalculatingLayout = false;
  int16_t layoutModeSet = 2;
  int16_t rotate = 0;
  int16_t layoutMode = 2;
  int32_t zoomType = 2;
  int64_t currentPage = 0;
  int64_t prevPage = -1;
  double zoom = 1.0;
  std::vector<YSPageInfo> pageInfos;
  int64_t firstVisiblePagePrev = -1;
  int64_t lastVisiblePagePrev = -2;
  int64_t operationCount = 0;
  double prevZoom = 0;
  double zoomSave = 0;
  int64_t firstVisiblePage = -1;
  int64_t lastVisiblePage = -2;
  int64_t logicalPage = 0;

private:
  void calcLayoutPage(int64_t cols, bool bLeft);
  void calcLayoutColumn(int64_t cols, bool bLeft);
  void calcLayoutGrid();
  void finishPlacement(double docW, double frameH);
  double fitVisibleWidth(int64_t first, int64_t last) const;
  QSizeF pageSize(int64_t page) const;
  const YSPageInfo* info(int64_t page) const;
  QRectF clientRect() const;
  QRectF frameRect() const;
  double scaleFactor() const;
  QRectF toBacking(const QRectF& rect) const;
  QPointF logicalDevOrigin() const;
  // Paged modes: the number of screens, their height and the current row.
  int64_t screenCount() const;
  int64_t screenRow() const;
  int64_t screenFirstPage(int64_t row) const;
  double dpi() const;

  // Before a save and around page-set changes the held engine page goes
  // back.
  void observeChanges(const YSDocChange& change);

  YSLayoutPrefs* prefs_;
  YSPageLayoutSink* sink_;
  std::unique_ptr<YSPageSource> source_;
  YSPageLayoutView* pageView_ = nullptr;
  DDDoc pdDoc_ = nullptr;
  DDPage pdPage_ = nullptr;
  // The logical page pdPage_ was taken for.
  int64_t pdPageNum_ = 0;
  YSDocChangeSubscription changes_;
};
