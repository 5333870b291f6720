// The viewer layer's view of a page layout: forwards to YSPageLayout.
#pragma once

#include "DVAPI/DVPageViewImpl.h"

class YSPageLayout;

// Holds a pointer and no other state, so one adapter can serve several layouts in turn, and code
// that kept a DVPageLayoutImpl pointer to it needs no update when the layout changes.
class YSPageLayoutAdapter final : public DVPageLayoutImpl {
public:
  // Borrows the layout; null makes every query answer its neutral value.
  explicit YSPageLayoutAdapter(YSPageLayout* layout = nullptr) : l_(layout) {}
  // Pass null before the current layout is destroyed, as the adapter has no other way to learn of
  // it. Switch only outside a beginOperation and endOperation pair: the end call goes to whichever
  // layout is set at that moment, so the first layout would keep its raised operationCount.
  void setLayout(YSPageLayout* layout) { l_ = layout; }
  YSPageLayout* layout() const { return l_; }

  int64_t currentPage() const override;
  void setCurrentPage(int64_t page) override;
  int64_t numPages() const override;
  int64_t getLogicalPageNum() const override;
  // Answers the page that was set before, so a caller can work on another page and then pass the
  // answer back to restore it.
  int64_t setLogicalPageNum(int64_t page) override;
  DDPage getPage() override;
  int64_t firstVisiblePage() const override;
  int64_t lastVisiblePage() const override;
  void notifyPageViewChange(int16_t flags) override;
  // The layout counts operations and reports itself as operating while the count is above zero, so
  // a call without its endOperation leaves it in that state.
  void beginOperation() override;
  void endOperation() override;

  void goTo(int64_t page) override;
  void scrollTo(double x, double y) override;
  void scrollToRect(const DVRect* rect, bool favorLeft, bool favorTop, int32_t margin) override;
  void scrollToAnnot(DDAnnot annot) override;
  bool isScrollToPageEnd(bool top) const override;
  bool scrollToPageEnd(bool top) override;

  double getZoomFactor() const override;
  int32_t getZoomType() const override;
  void zoomTo(int32_t type, double factor) override;
  int16_t getRotate() const override;
  void rotateTo(int16_t rotation) override;
  int16_t getMode() const override;
  void setLayoutMode(int16_t mode) override;

  void getAperture(DVRect* rect) const override;
  void getGrayRect(DVRect* rect) const override;
  QRectF getPageDevRect(int64_t page) const override;

  void pointToDevice(const _t_DUFixedPoint& point, int32_t* x, int32_t* y,
                     int32_t page) const override;
  void devicePointToPage(int32_t x, int32_t y, _t_DUFixedPoint* point, int32_t page) const override;
  void rectToDevice(const _t_DUFixedRect& rect, DVRect* devRect, int32_t page) const override;
  void deviceRectToPage(const DVRect& devRect, _t_DUFixedRect* rect, int32_t page) const override;
  void deviceToInfo(int32_t x, int32_t y, QPointF* info, int32_t page) const override;
  void infoToDevice(QPointF info, int32_t* x, int32_t* y, int32_t page) const override;
  void pointToInfo(const _t_DUFixedPoint& point, QPointF* info, int32_t page) const override;
  void infoToPoint(QPointF info, _t_DUFixedPoint* point, int32_t page) const override;
  QPointF pointToView(const _t_DUFixedPoint& point, int32_t page) const override;
  void viewPointToPage(QPointF view, _t_DUFixedPoint* point, int32_t page) const override;
  QRectF rectToView(const _t_DUFixedRect& rect, int32_t page) const override;
  void viewRectToPage(const QRectF& view, _t_DUFixedRect* rect, int32_t page) const override;
  // These four take no page: device coordinates start at a page's device rectangle, and the
  // logical page decides which one.
  QPointF devicePointToView(int32_t x, int32_t y) const override;
  void viewPointToDevice(QPointF view, int32_t* x, int32_t* y) const override;
  QRectF deviceRectToView(const DVRect* devRect) const override;
  void viewRectToDevice(const QRectF& view, DVRect* devRect) const override;

  void getPageToDevFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const override;
  void getPageToDevRealMatrix(_t_DURealMatrix* m, int64_t page) const override;
  void getDevToPageFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const override;
  void getPageToViewFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const override;
  void getPagetoViewRealMatrix(_t_DURealMatrix* m, int64_t page) const override;
  void getPageToDevScaling(float* xScale, float* yScale) const override;

  // The rectangle goes in as page coordinates and comes out as device coordinates, so keep a copy
  // if the page values are still needed.
  void transformRectRZ(uint32_t flags, _t_DURealRect* rect, _t_DURealMatrix* matrix) const override;
  void deviceRectToPageRZ(uint32_t flags, int32_t xHot, int32_t yHot, const DVRect& devRect,
                          _t_DUFixedRect* rect) const override;
  // The rect argument has no effect on the result.
  void appearanceGetAVMatrix(uint32_t flags, DabObj appearance, const _t_DUFixedRect& rect,
                             _t_DUFixedMatrix* matrix) const override;
  void getAnnotRect(DDAnnot annot, DVRect* rect) const override;
  void getAnnotRectRZ(DDAnnot annot, DVRect* rect) const override;
  void setAnnotLocation(DDAnnot annot, int32_t x, int32_t y) override;

private:
  // Borrowed and not deleted here; null is a valid state that the forwarding methods check for.
  YSPageLayout* l_;
};
