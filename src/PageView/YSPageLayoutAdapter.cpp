/*
 * Gives callers of the DVPageLayoutImpl interface a front to a YSPageLayout that also works while
 * no layout is attached. Control takes one short path: a method tests the borrowed pointer l_,
 * hands its arguments to the layout and returns what comes back; a few read or write a public
 * layout field instead. With no layout, commands do nothing and queries answer a fixed fallback.
 * Results passed through pointers then stay as the caller left them, except that
 * appearanceGetAVMatrix still writes a matrix. Calls without a page argument, such as the view and
 * device conversions, work on the logical page, so setLogicalPageNum has to come first.
 */
#include "PageView/YSPageLayoutAdapter.h"

#include "PageView/YSPageLayout.h"

#include <folvane/du.h>

int64_t YSPageLayoutAdapter::currentPage() const
{
  return l_ ? l_->currentPage : 0;
}

// Assigns the field and nothing more: the page is not clamped to the page range here, and no
// scrolling or change report is started. goTo is the call that navigates.
void YSPageLayoutAdapter::setCurrentPage(int64_t page)
{
  if (l_)
    l_->currentPage = page;
}

int64_t YSPageLayoutAdapter::numPages() const
{
  return l_ ? l_->numPages() : 0;
}

// The fallback is -1, not 0, because 0 is a real page index; currentPage, in contrast, falls back
// to 0.
int64_t YSPageLayoutAdapter::getLogicalPageNum() const
{
  return l_ ? l_->getLogicalPageNum() : -1;
}

int64_t YSPageLayoutAdapter::setLogicalPageNum(int64_t page)
{
  return l_ ? l_->setLogicalPageNum(page) : -1;
}

// The layout holds one engine page at a time and gives it back before a save and around page-set
// changes, so use the handle at once and ask again later rather than storing it.
DDPage YSPageLayoutAdapter::getPage()
{
  return l_ ? l_->getPage() : nullptr;
}

// With no layout, both this and lastVisiblePage answer -1, which cannot be mistaken for a page
// since pages count from 0.
int64_t YSPageLayoutAdapter::firstVisiblePage() const
{
  return l_ ? l_->firstVisiblePage : -1;
}

int64_t YSPageLayoutAdapter::lastVisiblePage() const
{
  return l_ ? l_->lastVisiblePage : -1;
}

void YSPageLayoutAdapter::notifyPageViewChange(int16_t flags)
{
  if (l_)
    l_->notifyPageViewChange(flags);
}

void YSPageLayoutAdapter::beginOperation()
{
  if (l_)
    l_->beginOperation();
}

void YSPageLayoutAdapter::endOperation()
{
  if (l_)
    l_->endOperation();
}

void YSPageLayoutAdapter::goTo(int64_t page)
{
  if (l_)
    l_->goTo(page);
}

void YSPageLayoutAdapter::scrollTo(double x, double y)
{
  if (l_)
    l_->scrollTo(x, y);
}

void YSPageLayoutAdapter::scrollToRect(const DVRect* rect, bool favorLeft, bool favorTop,
                                       int32_t margin)
{
  if (l_)
    l_->scrollToRect(rect, favorLeft, favorTop, margin);
}

void YSPageLayoutAdapter::scrollToAnnot(DDAnnot annot)
{
  if (l_)
    l_->scrollToAnnot(annot);
}

// False covers two cases, not being at the end and having no layout; the && keeps the null pointer
// from being used.
bool YSPageLayoutAdapter::isScrollToPageEnd(bool top) const
{
  return l_ && l_->isScrollToPageEnd(top);
}

bool YSPageLayoutAdapter::scrollToPageEnd(bool top)
{
  return l_ && l_->scrollToPageEnd(top);
}

// The fallback is 0, not 1, so a caller that divides by the zoom factor must test it first.
double YSPageLayoutAdapter::getZoomFactor() const
{
  return l_ ? l_->getZoomFactor() : 0;
}

int32_t YSPageLayoutAdapter::getZoomType() const
{
  return l_ ? l_->getZoomType() : 0;
}

void YSPageLayoutAdapter::zoomTo(int32_t type, double factor)
{
  if (l_)
    l_->zoomTo(type, factor);
}

// This is the layout's turn alone. The annotation geometry adds the page's own rotation to it: a
// page turned by 90 in a layout turned by 180 shows at 270.
int16_t YSPageLayoutAdapter::getRotate() const
{
  return l_ ? l_->rotate : 0;
}

void YSPageLayoutAdapter::rotateTo(int16_t rotation)
{
  if (l_)
    l_->rotateTo(rotation);
}

int16_t YSPageLayoutAdapter::getMode() const
{
  return l_ ? l_->getMode() : 0;
}

void YSPageLayoutAdapter::setLayoutMode(int16_t mode)
{
  if (l_)
    l_->setLayoutMode(mode);
}

// Nothing is written without a layout, so callers should initialise the rectangle. The same holds
// for the conversions and matrix getters below that fill a pointer.
void YSPageLayoutAdapter::getAperture(DVRect* rect) const
{
  if (l_)
    l_->getAperture(rect);
}

void YSPageLayoutAdapter::getGrayRect(DVRect* rect) const
{
  if (l_)
    l_->getGrayRect(rect);
}

// The empty rectangle returned without a layout equals the layout's own answer for a page outside
// its range, so one check handles both.
QRectF YSPageLayoutAdapter::getPageDevRect(int64_t page) const
{
  return l_ ? l_->getPageDevRect(page) : QRectF();
}

void YSPageLayoutAdapter::pointToDevice(const _t_DUFixedPoint& point, int32_t* x, int32_t* y,
                                        int32_t page) const
{
  if (l_)
    l_->pointToDevice(point, x, y, page);
}

void YSPageLayoutAdapter::devicePointToPage(int32_t x, int32_t y, _t_DUFixedPoint* point,
                                            int32_t page) const
{
  if (l_)
    l_->devicePointToPage(x, y, point, page);
}

void YSPageLayoutAdapter::rectToDevice(const _t_DUFixedRect& rect, DVRect* devRect,
                                       int32_t page) const
{
  if (l_)
    l_->rectToDevice(rect, devRect, page);
}

void YSPageLayoutAdapter::deviceRectToPage(const DVRect& devRect, _t_DUFixedRect* rect,
                                           int32_t page) const
{
  if (l_)
    l_->deviceRectToPage(devRect, rect, page);
}

void YSPageLayoutAdapter::deviceToInfo(int32_t x, int32_t y, QPointF* info, int32_t page) const
{
  if (l_)
    l_->deviceToInfo(x, y, info, page);
}

void YSPageLayoutAdapter::infoToDevice(QPointF info, int32_t* x, int32_t* y, int32_t page) const
{
  if (l_)
    l_->infoToDevice(info, x, y, page);
}

void YSPageLayoutAdapter::pointToInfo(const _t_DUFixedPoint& point, QPointF* info,
                                      int32_t page) const
{
  if (l_)
    l_->pointToInfo(point, info, page);
}

void YSPageLayoutAdapter::infoToPoint(QPointF info, _t_DUFixedPoint* point, int32_t page) const
{
  if (l_)
    l_->infoToPoint(info, point, page);
}

QPointF YSPageLayoutAdapter::pointToView(const _t_DUFixedPoint& point, int32_t page) const
{
  return l_ ? l_->pointToView(point, page) : QPointF();
}

void YSPageLayoutAdapter::viewPointToPage(QPointF view, _t_DUFixedPoint* point, int32_t page) const
{
  if (l_)
    l_->viewPointToPage(view, point, page);
}

QRectF YSPageLayoutAdapter::rectToView(const _t_DUFixedRect& rect, int32_t page) const
{
  return l_ ? l_->rectToView(rect, page) : QRectF();
}

void YSPageLayoutAdapter::viewRectToPage(const QRectF& view, _t_DUFixedRect* rect,
                                         int32_t page) const
{
  if (l_)
    l_->viewRectToPage(view, rect, page);
}

QPointF YSPageLayoutAdapter::devicePointToView(int32_t x, int32_t y) const
{
  return l_ ? l_->devicePointToView(x, y) : QPointF();
}

void YSPageLayoutAdapter::viewPointToDevice(QPointF view, int32_t* x, int32_t* y) const
{
  if (l_)
    l_->viewPointToDevice(view, x, y);
}

QRectF YSPageLayoutAdapter::deviceRectToView(const DVRect* devRect) const
{
  return l_ ? l_->deviceRectToView(devRect) : QRectF();
}

void YSPageLayoutAdapter::viewRectToDevice(const QRectF& view, DVRect* devRect) const
{
  if (l_)
    l_->viewRectToDevice(view, devRect);
}

// The layout writes an all-zero matrix for a page outside the range, but without a layout the
// matrix is not touched at all; a caller cannot rely on zeros in both cases.
void YSPageLayoutAdapter::getPageToDevFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const
{
  if (l_)
    l_->getPageToDevFixedMatrix(m, page);
}

void YSPageLayoutAdapter::getPageToDevRealMatrix(_t_DURealMatrix* m, int64_t page) const
{
  if (l_)
    l_->getPageToDevRealMatrix(m, page);
}

void YSPageLayoutAdapter::getDevToPageFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const
{
  if (l_)
    l_->getDevToPageFixedMatrix(m, page);
}

void YSPageLayoutAdapter::getPageToViewFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const
{
  if (l_)
    l_->getPageToViewFixedMatrix(m, page);
}

void YSPageLayoutAdapter::getPagetoViewRealMatrix(_t_DURealMatrix* m, int64_t page) const
{
  if (l_)
    l_->getPagetoViewRealMatrix(m, page);
}

void YSPageLayoutAdapter::getPageToDevScaling(float* xScale, float* yScale) const
{
  if (l_)
    l_->getPageToDevScaling(xScale, yScale);
}

void YSPageLayoutAdapter::transformRectRZ(uint32_t flags, _t_DURealRect* rect,
                                          _t_DURealMatrix* matrix) const
{
  if (l_)
    l_->transformRectRZ(flags, rect, matrix);
}

void YSPageLayoutAdapter::deviceRectToPageRZ(uint32_t flags, int32_t xHot, int32_t yHot,
                                             const DVRect& devRect, _t_DUFixedRect* rect) const
{
  if (l_)
    l_->deviceRectToPageRZ(flags, xHot, yHot, devRect, rect);
}

void YSPageLayoutAdapter::appearanceGetAVMatrix(uint32_t flags, DabObj appearance,
                                                const _t_DUFixedRect&,
                                                _t_DUFixedMatrix* matrix) const
{
  if (l_)
    l_->appearanceGetAVMatrix(flags, appearance, matrix);
  else if (matrix)
    *matrix = _t_DUFixedMatrix{0x10000, 0, 0, 0x10000, 0, 0};
}

void YSPageLayoutAdapter::getAnnotRect(DDAnnot annot, DVRect* rect) const
{
  if (l_)
    l_->getAnnotRect(annot, rect);
}

void YSPageLayoutAdapter::getAnnotRectRZ(DDAnnot annot, DVRect* rect) const
{
  if (l_)
    l_->getAnnotRectRZ(annot, rect);
}

void YSPageLayoutAdapter::setAnnotLocation(DDAnnot annot, int32_t x, int32_t y)
{
  if (l_)
    l_->setAnnotLocation(annot, x, y);
}
