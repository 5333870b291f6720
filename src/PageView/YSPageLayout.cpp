/*
 * Keeps one geometry record per page of a document and converts points and rectangles between page
 * space, view points, device pixels and the unzoomed info space. initLayout() takes the page
 * source and makes empty records; updatePageBox() fills in crop box, rotation and user unit;
 * updatePageMatrix() then derives the six matrices from those and from rcPage, so it must run
 * after the boxes are read and the pages placed. The converters only read these records, and
 * answer for an unknown page with a zero matrix or an empty rectangle. The engine page is held
 * separately: it follows logicalPage, is taken on demand and is given back when the document is
 * about to change.
 */
#include "PageView/YSPageLayout.h"

#include "Common/FixedConv.h"
#include "Common/RealMatrix.h"
#include "Document/YSPageSource.h"
#include "PageView/YSLayoutPrefs.h"
#include "PageView/YSPageLayoutSink.h"
#include "PageView/YSPageLayoutView.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Sends every point to (0, 0). The converters use it for a page without a record, so they need no
// separate branch and still write their outputs.
constexpr _t_DURealMatrix kZeroMatrix{0, 0, 0, 0, 0, 0};

void apply(const _t_DURealMatrix& m, double x, double y, double* ox, double* oy)
{
  *ox = m.a * x + m.c * y + m.h;
  *oy = m.b * x + m.d * y + m.v;
}

_t_DURealRect realRect(const _t_DUFixedRect& r)
{
  _t_DURealRect out;
  FixedRectToRealRect(&r, &out);
  return out;
}

_t_DURealRect transformRect(const _t_DURealMatrix& m, const _t_DURealRect& r)
{
  _t_DURealRect out;
  DURealMatrixTransformRect(&out, &m, &r);
  return out;
}

// Moves the origin to the top-left corner of the transformed crop box and
// turns y downward.
void translateAndFlip(_t_DURealMatrix* m, const _t_DURealRect& crop)
{
  // The box is first moved so its smallest x and y are 0, which makes the flip simply height minus
  // y. Example: an unturned crop box of 612 by 792 at scale 1 gets d = -1 and v = 792, so page y
  // 792 lands at 0 and page y 0 at 792. The matrix passed in must not be flipped yet, or y would
  // turn upward again.
  const _t_DURealRect t = transformRect(*m, crop);
  ASRealMatrixTranslate(m, -t.left, -t.bottom);
  m->b = -m->b;
  m->d = -m->d;
  m->v = (t.top - t.bottom) - m->v;
}

_t_DURealMatrix inverse(const _t_DURealMatrix& m)
{
  // Preset to zeros so the result is defined even where the call writes nothing.
  _t_DURealMatrix out = kZeroMatrix;
  ASRealMatrixInv(&m, &out);
  return out;
}

DUFixed fixed(double v)
{
  return FloatToDUFixed(v);
}

// Rounds toward zero, unlike the floor used by the page to device converters: -0.5 gives 0 here
// and -1 there.
int32_t truncated(double v)
{
  return static_cast<int32_t>(std::trunc(v));
}

} // namespace

YSPageLayout::YSPageLayout(YSLayoutPrefs* prefs, YSPageLayoutSink* sink)
    : prefs_(prefs), sink_(sink)
{}

// The order matters: setPdPage(nullptr) gives the held page back through source_, so it must come
// before source_ is reset. The change observer captures this object and is dropped before the
// members it works with are gone.
YSPageLayout::~YSPageLayout()
{
  leaveCache();
  pageView_ = nullptr;
  pageInfos.clear();
  setPdPage(nullptr);
  changes_.reset();
  source_.reset();
  pdDoc_ = nullptr;
}

// source_ has to be set before initPageBox(), which asks it for the page count. A null source
// leaves no document, no page records and no observer.
void YSPageLayout::initLayout(std::unique_ptr<YSPageSource> source, YSPageLayoutView* pageView)
{
  source_ = std::move(source);
  pdDoc_ = source_ ? source_->document() : nullptr;
  pageView_ = pageView;
  initPageBox();
  initLayoutMode();
  initZoom();
  if (pdDoc_ && !changes_.active())
    changes_ = YSDocChanges::observe(pdDoc_,
                                     [this](const YSDocChange& change) { observeChanges(change); });
}

void YSPageLayout::observeChanges(const YSDocChange& change)
{
  // A save leaves page numbers as they are, so only the held page is let go; getPage() takes it
  // again when next asked.
  if (change.flags & kYSDocWillSave) {
    setPdPage(nullptr);
  } else if (change.flags & (kYSDocPagesWillDelete | kYSDocPagesInserted)) {
    // Deleting or inserting pages shifts the numbers, so the remembered previous page is forgotten
    // along with the held one.
    setPdPage(nullptr);
    prevPage = -1;
  }
}

void YSPageLayout::initPageBox()
{
  // Old records go entirely, so the new ones start with bValid false and updatePageBox() reads
  // every page again.
  pageInfos.clear();
  const int64_t count = source_ ? source_->numPages() : 0;
  if (count <= 0)
    return;
  // The engine's count is bounded by the file, yet a record per page may
  // still not fit: that is the engine's out-of-memory error, not an abort.
  try {
    pageInfos.resize(static_cast<size_t>(count));
  } catch (const std::exception&) { // bad_alloc, or more than a vector holds
    pageInfos = {};
    DURaise(DU_ERR_NO_MEMORY);
  }
}

// Clamps the number into the document and returns the old one, so a caller can step to a page and
// back. With ten pages, 12 becomes 9 and -3 becomes 0.
int64_t YSPageLayout::setLogicalPageNum(int64_t page)
{
  const int64_t previous = logicalPage;
  if (page >= numPages())
    page = numPages() - 1;
  // Must follow the upper clamp: with no pages that one yields -1, which becomes 0 here. So
  // logicalPage is never negative, but info() may still find no record for it.
  if (page < 0)
    page = 0;
  // The engine page is taken when asked for: a paint steps through every
  // visible page and back, and taking a page waits for the document, which
  // a reading thread may hold.
  logicalPage = page;
  return previous;
}

// Takes over the given page and releases the one held before. The page is recorded as belonging to
// the current logicalPage, so that must be set first.
void YSPageLayout::setPdPage(DDPage page)
{
  if (pdPage_ && source_)
    source_->releasePage(pdPage_);
  pdPage_ = page;
  pdPageNum_ = logicalPage;
}

// Holds one engine page at most and swaps it only when logicalPage has moved since it was taken.
// The layout keeps ownership: the result is good only until the page is released here or by a
// document change. Null without a source.
DDPage YSPageLayout::getPage()
{
  if (pdPage_ && pdPageNum_ != logicalPage)
    setPdPage(nullptr);
  if (!pdPage_ && source_)
    setPdPage(source_->acquirePage(logicalPage));
  return pdPage_;
}

// The range check the other methods rely on. The pointer goes into pageInfos, so it must not be
// kept across initPageBox().
const YSPageInfo* YSPageLayout::info(int64_t page) const
{
  if (page < 0 || page >= numPages())
    return nullptr;
  return &pageInfos[static_cast<size_t>(page)];
}

QRectF YSPageLayout::clientRect() const
{
  return pageView_ ? pageView_->clientRect() : QRectF();
}

QRectF YSPageLayout::frameRect() const
{
  return pageView_ ? pageView_->frame() : QRectF();
}

double YSPageLayout::scaleFactor() const
{
  return pageView_ ? pageView_->scaleFactor() : 1.0;
}

double YSPageLayout::dpi() const
{
  return prefs_->dpi();
}

QRectF YSPageLayout::toBacking(const QRectF& rect) const
{
  return pageView_ ? pageView_->convertRectToBackingEx(rect) : QRectF();
}

// Origin of the device coordinates in the view to device converters, the aperture and the gray
// rectangle: the logical page's top-left corner in backing pixels. Changing logicalPage therefore
// changes their results for the same view position.
QPointF YSPageLayout::logicalDevOrigin() const
{
  return getPageDevRect(logicalPage).topLeft();
}

QRectF YSPageLayout::getPageRect(int64_t page) const
{
  const YSPageInfo* pi = info(page);
  return pi ? pi->rcPage : QRectF();
}

QRectF YSPageLayout::getPageGrayRect(int64_t page) const
{
  const YSPageInfo* pi = info(page);
  return pi ? pi->rcGray : QRectF();
}

QRectF YSPageLayout::getPageDevRect(int64_t page) const
{
  const YSPageInfo* pi = info(page);
  return pi ? toBacking(pi->rcPage) : QRectF();
}

QRectF YSPageLayout::getPageDevGrayRect(int64_t page) const
{
  const YSPageInfo* pi = info(page);
  return pi ? toBacking(pi->rcGray) : QRectF();
}

int16_t YSPageLayout::getPageRotate(int64_t page) const
{
  // The page's own turn and the layout's add up: 270 and 180 give 450, which is returned as 90.
  const YSPageInfo* pi = info(page);
  return pi ? static_cast<int16_t>((pi->rotate + rotate) % 360) : 0;
}

void YSPageLayout::getGrayRect(DVRect* rect) const
{
  if (!rect)
    return;
  // The cell includes the gaps, so its left and top may be negative: a page starting at 100 in a
  // cell starting at 90 gives left -10.
  const QRectF cell = getPageDevGrayRect(logicalPage);
  const QPointF o = logicalDevOrigin();
  *rect = DVRect{truncated(cell.left() - o.x()), truncated(cell.top() - o.y()),
                 truncated(cell.right() - o.x()), truncated(cell.bottom() - o.y())};
}

void YSPageLayout::getAperture(DVRect* rect) const
{
  if (!rect)
    return;
  const QRectF c = toBacking(clientRect());
  const QPointF o = logicalDevOrigin();
  *rect = DVRect{truncated(c.left() - o.x()), truncated(c.top() - o.y()),
                 truncated(c.right() - o.x()), truncated(c.bottom() - o.y())};
}

void YSPageLayout::getPageToDevScaling(float* xScale, float* yScale) const
{
  const float s = static_cast<float>(scaleFactor() * zoom);
  if (xScale)
    *xScale = s;
  if (yScale)
    *yScale = s;
}

void YSPageLayout::getPagetoViewRealMatrix(_t_DURealMatrix* m, int64_t page) const
{
  const YSPageInfo* pi = info(page);
  if (!pi) {
    *m = kZeroMatrix;
    return;
  }
  *m = pi->mtxPageToView;
  // The stored matrix is page-local; adding the page's corner makes the result land in the whole
  // view. The device matrix below is handed out without such an offset.
  m->h += static_cast<float>(pi->rcPage.x());
  m->v += static_cast<float>(pi->rcPage.y());
}

void YSPageLayout::getPageToViewFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const
{
  _t_DURealMatrix r;
  getPagetoViewRealMatrix(&r, page);
  RealMatrixToFixedMatrix(&r, m);
}

void YSPageLayout::getPageToDevRealMatrix(_t_DURealMatrix* m, int64_t page) const
{
  const YSPageInfo* pi = info(page);
  *m = pi ? pi->mtxPageToDevice : kZeroMatrix;
}

void YSPageLayout::getPageToDevFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const
{
  _t_DURealMatrix r;
  getPageToDevRealMatrix(&r, page);
  RealMatrixToFixedMatrix(&r, m);
}

void YSPageLayout::getDevToPageRealMatrix(_t_DURealMatrix* m, int64_t page) const
{
  const YSPageInfo* pi = info(page);
  *m = pi ? pi->mtxDeviceToPage : kZeroMatrix;
}

void YSPageLayout::getDevToPageFixedMatrix(_t_DUFixedMatrix* m, int64_t page) const
{
  _t_DURealMatrix r;
  getDevToPageRealMatrix(&r, page);
  RealMatrixToFixedMatrix(&r, m);
}

QPointF YSPageLayout::pointToView(const _t_DUFixedPoint& point, int32_t page) const
{
  const YSPageInfo* pi = info(page);
  const _t_DURealMatrix& m = pi ? pi->mtxPageToView : kZeroMatrix;
  const QRectF r = getPageRect(page);
  double x, y;
  apply(m, DUFixedToFloat(point.h), DUFixedToFloat(point.v), &x, &y);
  return {x + r.x(), y + r.y()};
}

void YSPageLayout::viewPointToPage(QPointF view, _t_DUFixedPoint* point, int32_t page) const
{
  // The reverse of pointToView(): the page's corner is taken off first, because mtxViewToPage
  // expects page-local points.
  const YSPageInfo* pi = info(page);
  const _t_DURealMatrix& m = pi ? pi->mtxViewToPage : kZeroMatrix;
  const QRectF r = getPageRect(page);
  double x, y;
  apply(m, view.x() - r.x(), view.y() - r.y(), &x, &y);
  *point = _t_DUFixedPoint{fixed(x), fixed(y)};
}

QRectF YSPageLayout::rectToView(const _t_DUFixedRect& rect, int32_t page) const
{
  const YSPageInfo* pi = info(page);
  const _t_DURealRect t = transformRect(pi ? pi->mtxPageToView : kZeroMatrix, realRect(rect));
  const QRectF r = getPageRect(page);
  // The transformed rectangle is normalised y up: bottom is the smaller y.
  return {t.left + r.x(), t.bottom + r.y(), double(t.right) - t.left, double(t.top) - t.bottom};
}

void YSPageLayout::viewRectToPage(const QRectF& view, _t_DUFixedRect* rect, int32_t page) const
{
  const YSPageInfo* pi = info(page);
  const QRectF r = getPageRect(page);
  const QRectF v = view.translated(-r.x(), -r.y());
  // The y edges are passed swapped: view y grows downward, so QRectF's bottom is the larger value,
  // which is the top of an engine rectangle.
  const _t_DURealRect in{float(v.left()), float(v.bottom()), float(v.right()), float(v.top())};
  const _t_DURealRect t = transformRect(pi ? pi->mtxViewToPage : kZeroMatrix, in);
  RealRectToFixedRect(&t, rect);
}

void YSPageLayout::pointToDevice(const _t_DUFixedPoint& point, int32_t* x, int32_t* y,
                                 int32_t page) const
{
  const YSPageInfo* pi = info(page);
  double dx, dy;
  // Floor keeps the pixels just outside the page apart from pixel 0: -0.3 becomes -1. Together
  // with the pixel centre used in devicePointToPage(), pixel 5 goes out as 5.5 and comes back as
  // 5.
  apply(pi ? pi->mtxPageToDevice : kZeroMatrix, DUFixedToFloat(point.h), DUFixedToFloat(point.v),
        &dx, &dy);
  *x = static_cast<int32_t>(std::floor(dx));
  *y = static_cast<int32_t>(std::floor(dy));
}

void YSPageLayout::devicePointToPage(int32_t x, int32_t y, _t_DUFixedPoint* point,
                                     int32_t page) const
{
  const YSPageInfo* pi = info(page);
  double px, py;
  // The centre of the pixel.
  apply(pi ? pi->mtxDeviceToPage : kZeroMatrix, x + 0.5, y + 0.5, &px, &py);
  *point = _t_DUFixedPoint{fixed(px), fixed(py)};
}

void YSPageLayout::rectToDevice(const _t_DUFixedRect& rect, DVRect* devRect, int32_t page) const
{
  const YSPageInfo* pi = info(page);
  const _t_DURealRect t = transformRect(pi ? pi->mtxPageToDevice : kZeroMatrix, realRect(rect));
  // Outward to whole pixels; the device top is the smaller y.
  devRect->left = static_cast<int32_t>(std::floor(t.left));
  devRect->top = static_cast<int32_t>(std::floor(t.bottom));
  devRect->right = static_cast<int32_t>(std::ceil(t.right));
  devRect->bottom = static_cast<int32_t>(std::ceil(t.top));
}

void YSPageLayout::deviceRectToPage(const DVRect& devRect, _t_DUFixedRect* rect, int32_t page) const
{
  const YSPageInfo* pi = info(page);
  // Edges are pulled in to the centres of the outermost pixels, so that the outward rounding of
  // rectToDevice() restores the same rectangle: 10 to 21 becomes 10.5 to 20.5 and returns as 10 to
  // 21. One pixel of width shrinks to zero width at its centre.
  const _t_DURealRect in{devRect.left + 0.5f, devRect.top + 0.5f, devRect.right - 0.5f,
                         devRect.bottom - 0.5f};
  const _t_DURealRect t = transformRect(pi ? pi->mtxDeviceToPage : kZeroMatrix, in);
  RealRectToFixedRect(&t, rect);
}

void YSPageLayout::deviceToInfo(int32_t x, int32_t y, QPointF* info, int32_t page) const
{
  const YSPageInfo* pi = this->info(page);
  // Info space is already turned and flipped, so only the scale separates it from device pixels.
  // With zoom 2, user unit 1 and scale factor 2, s is 4: pixel 10 gives 2.625, and infoToDevice()
  // floors 10.5 back to 10. An unknown page gives 0, which must not be divided by.
  const double s = pi ? pi->zoom * pi->userUnit * scaleFactor() : 0;
  *info = s != 0 ? QPointF((x + 0.5) / s, (y + 0.5) / s) : QPointF();
}

void YSPageLayout::infoToDevice(QPointF info, int32_t* x, int32_t* y, int32_t page) const
{
  const YSPageInfo* pi = this->info(page);
  const double s = pi ? pi->zoom * pi->userUnit * scaleFactor() : 0;
  *x = static_cast<int32_t>(std::floor(s * info.x()));
  *y = static_cast<int32_t>(std::floor(s * info.y()));
}

void YSPageLayout::pointToInfo(const _t_DUFixedPoint& point, QPointF* info, int32_t page) const
{
  const YSPageInfo* pi = this->info(page);
  double x, y;
  apply(pi ? pi->mtxPageToInfo : kZeroMatrix, DUFixedToFloat(point.h), DUFixedToFloat(point.v), &x,
        &y);
  *info = QPointF(x, y);
}

void YSPageLayout::infoToPoint(QPointF info, _t_DUFixedPoint* point, int32_t page) const
{
  const YSPageInfo* pi = this->info(page);
  double x, y;
  apply(pi ? pi->mtxInfoToPage : kZeroMatrix, info.x(), info.y(), &x, &y);
  *point = _t_DUFixedPoint{fixed(x), fixed(y)};
}

void YSPageLayout::viewPointToDevice(QPointF view, int32_t* x, int32_t* y) const
{
  if (!x && !y)
    return;
  const QPointF b = pageView_ ? pageView_->convertPointToBackingEx(view) : QPointF();
  const QPointF o = logicalDevOrigin();
  if (x)
    *x = truncated(b.x() - o.x());
  if (y)
    *y = truncated(b.y() - o.y());
}

void YSPageLayout::viewRectToDevice(const QRectF& view, DVRect* devRect) const
{
  if (!devRect)
    return;
  const QRectF b = toBacking(view);
  const QPointF o = logicalDevOrigin();
  devRect->left = truncated(b.left() - o.x());
  devRect->top = truncated(b.top() - o.y());
  // Right and bottom come from the size and the truncated corner, so the size does not waver with
  // the fraction of the position. Left 10.7 and width 20.5 give 10 and 30; truncating the right
  // edge 31.2 by itself would give 31.
  devRect->right = truncated(b.width() + devRect->left);
  devRect->bottom = truncated(b.height() + devRect->top);
}

QPointF YSPageLayout::devicePointToView(int32_t x, int32_t y) const
{
  const QPointF o = logicalDevOrigin();
  const QPointF b(o.x() + x, o.y() + y);
  return pageView_ ? pageView_->convertPointFromBackingEx(b) : QPointF();
}

QRectF YSPageLayout::deviceRectToView(const DVRect* devRect) const
{
  if (!devRect || !pageView_)
    return {};
  const QPointF o = logicalDevOrigin();
  const QRectF b(o.x() + devRect->left, o.y() + devRect->top,
                 double(devRect->right) - devRect->left, double(devRect->bottom) - devRect->top);
  return pageView_->convertRectFromBackingEx(b);
}

void YSPageLayout::getTrans(int64_t page, const QRectF& tile, const QRectF* viewRects,
                            _t_DUFixedRect* fixedRects, int32_t count,
                            _t_DURealMatrix* matrix) const
{
  // The page in backing pixels, the same space as tile, so their edges can be subtracted directly.
  const QRectF b = getPageDevRect(page);
  _t_DURealMatrix m;
  getPageToDevRealMatrix(&m, page);
  // The bitmap's rows run upward.
  m.b = -m.b;
  m.d = -m.d;
  // Flips the page-local matrix within the page's height; the next two lines move it from the
  // page's corner to the tile's. Example at scale 1: a page 100 high with its top at 0 and a tile
  // ending at 60 give v = 0 + 60 - 100 = -40, so page y 40 falls on the tile's bottom edge.
  m.v = static_cast<float>(b.height() - m.v);
  m.h += static_cast<float>(b.left() - tile.left());
  m.v += static_cast<float>(tile.bottom() - b.bottom());
  const _t_DURealMatrix inv = inverse(m);
  for (int32_t i = 0; viewRects && fixedRects && i < count; ++i) {
    // Each rectangle is measured up from the tile's bottom and drawn in by half a pixel per side.
    // With the tile's bottom at 60, rows 10 to 30 become 49.5 down to 30.5 before going back to
    // page space.
    const QRectF r = toBacking(viewRects[i]);
    const _t_DURealRect in{
        float(r.left() - tile.left() + 0.5), float(tile.bottom() - r.top() - 0.5),
        float(r.right() - tile.left() - 0.5), float(tile.bottom() - r.bottom() + 0.5)};
    const _t_DURealRect t = transformRect(inv, in);
    RealRectToFixedRect(&t, &fixedRects[i]);
  }
  if (matrix)
    *matrix = m;
}

void YSPageLayout::updatePageBox()
{
  // Boxes are read in runs of pages not read yet: one pass over the page
  // tree for a whole document instead of one lookup per page.
  std::vector<YSPageSource::PageBox> boxes;
  for (int64_t i = 0; i < numPages();) {
    if (pageInfos[static_cast<size_t>(i)].bValid) {
      ++i;
      continue;
    }
    // Extends the run to the next page already read. If only pages 0 and 3 of six are valid, the
    // source is asked for pages 1 to 2 and then 4 to 5.
    int64_t end = i + 1;
    while (end < numPages() && !pageInfos[static_cast<size_t>(end)].bValid)
      ++end;
    // Resets every entry, so nothing from the previous run remains in the reused buffer.
    boxes.assign(static_cast<size_t>(end - i), YSPageSource::PageBox{});
    source_->readPageBoxes(i, end - i, boxes.data());
    for (int64_t p = i; p < end; ++p) {
      const YSPageSource::PageBox& box = boxes[static_cast<size_t>(p - i)];
      YSPageInfo& pi = pageInfos[static_cast<size_t>(p)];
      pi.rotate = box.rotate;
      pi.cropBox = box.cropBox;
      // A quarter turn swaps width and height in wCrop and hCrop. The crop box itself stays
      // unturned, because the matrices apply the rotation to it.
      if (box.rotate != 0 && box.rotate != 180) {
        pi.wCrop = FixedRectHeight(&box.cropBox);
        pi.hCrop = FixedRectWidth(&box.cropBox);
      } else {
        pi.wCrop = FixedRectWidth(&box.cropBox);
        pi.hCrop = FixedRectHeight(&box.cropBox);
      }
      pi.userUnit = box.userUnit;
      pi.bValid = true;
    }
    i = end;
  }
}

void YSPageLayout::updatePageMatrix()
{
  // In page mode only the visible pages are renewed, so the others keep their earlier matrices
  // until they come into view and this runs again. An empty document gives last = -1 and the loop
  // does nothing.
  int64_t first = 0, last = numPages() - 1;
  if (isPageMode()) {
    first = std::max<int64_t>(firstVisiblePage, 0);
    last = std::min(lastVisiblePage, numPages() - 1);
  }
  const double sf = scaleFactor();
  for (int64_t i = first; i <= last; ++i) {
    YSPageInfo& pi = pageInfos[static_cast<size_t>(i)];
    const _t_DURealRect crop = realRect(pi.cropBox);
    const int r = pi.rotate + rotate;
    // A record still holding its initial 1 by 1 rectangle has no usable width to derive a zoom
    // from, so the layout's zoom is taken.
    if (pi.rcPage.width() < 10) {
      pi.zoom = zoom;
    } else {
      // Otherwise the zoom is worked back from the placed width, so the matrices fit rcPage
      // exactly. A width of 1224 over a crop of 612 gives 2 with user unit 1, and 1 with user unit
      // 2. On a quarter turn the crop height lies along the width.
      const double extent =
          r % 180 > 0 ? double(crop.top) - crop.bottom : double(crop.right) - crop.left;
      pi.zoom = pi.rcPage.width() / extent / pi.userUnit;
    }
    // A page rotation of 90 turns the page clockwise on screen.
    _t_DURealMatrix turn;
    ASRealMatrixIdentity(&turn);
    // The turn is given as its complement to get the clockwise direction: 90 is passed as 270. The
    // sum is not reduced first, so 270 plus 180 is passed as -90.
    ASRealMatrixRotate(&turn, static_cast<int16_t>(360 - r));

    pi.mtxPageToInfo = turn;
    translateAndFlip(&pi.mtxPageToInfo, crop);

    // Stays unflipped, because both the view and the device matrix are built from it.
    _t_DURealMatrix scaled = turn;
    ASRealMatrixScale(&scaled, pi.userUnit, pi.userUnit);
    ASRealMatrixScale(&scaled, float(pi.zoom), float(pi.zoom));
    pi.mtxPageToView = scaled;
    translateAndFlip(&pi.mtxPageToView, crop);

    if (sf == 1.0) {
      pi.mtxPageToDevice = pi.mtxPageToView;
    } else {
      // Starts from the unflipped matrix rather than mtxPageToView, whose y already runs downward
      // and would be turned back by a second flip.
      pi.mtxPageToDevice = scaled;
      ASRealMatrixScale(&pi.mtxPageToDevice, float(sf), float(sf));
      translateAndFlip(&pi.mtxPageToDevice, crop);
    }
    // Inverted last, once all three forward matrices are final; a later change to one of those
    // would leave its pair out of step.
    pi.mtxInfoToPage = inverse(pi.mtxPageToInfo);
    pi.mtxViewToPage = inverse(pi.mtxPageToView);
    pi.mtxDeviceToPage = inverse(pi.mtxPageToDevice);
  }
}
