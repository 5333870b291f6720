// The pan box of the thumbnail view: the part of the current page that the
// page view shows, drawn on its thumbnail, moved to scroll the page view and
// resized to zoom it.
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"
#include "BuildinPanel/Thumbnail/YSAcquiredPage.h"
#include "BuildinPanel/Thumbnail/YSThumbnailOverlays.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "Common/EngineFrame.h"
#include "Common/StandardCursors.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/YSDVPrefs.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// DVRect stores four edges, while QRectF's four-number constructor expects a width and height, so
// the rectangle is built from two corner points.
QRectF toRect(const DVRect& r)
{
  return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

DVPageView pageViewOf(DVDoc doc)
{
  return doc ? DVDocGetPageView(doc) : nullptr;
}

// Runs query on the page view's current page, the page the pan box shows.
void onCurrentPage(DVPageView view, const std::function<void()>& query)
{
  DVPageViewOnPage(view, DVPageViewGetCurPageNo(view), query);
}

// At or past the minimum and before the maximum.
bool inside(const QRectF& r, const QPointF& p)
{
  // QRectF::contains would also accept the right and bottom edges; here a box from 35 to 85 takes
  // 35 but not 85.
  return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

bool inCorner(double x, double y, const QPointF& p)
{
  return inside(QRectF(x, y, 4, 4), p);
}

} // namespace

QRectF YSThumbnailView::panImageRect() const
{
  const DVPageView view = pageViewOf(doc_);
  if (!view)
    return QRectF();
  const QRectF image = getPageRect(DVPageViewGetCurPageNo(view));
  // The inset turns an image 2 or less wide or high into a rectangle without positive size, so
  // callers still have to test the result.
  return image.isEmpty() ? QRectF() : image.adjusted(1, 1, -1, -1);
}

QRectF YSThumbnailView::getTrackRect() const
{
  const DVPageView view = pageViewOf(doc_);
  if (!view)
    return QRectF();
  const int32_t page = DVPageViewGetCurPageNo(view);
  if (page < 0 || !DVPageViewPageNumIsVisible(view, page))
    return QRectF();
  DVRect aperture{}, pageRect{};
  onCurrentPage(view, [&] {
    DVPageViewGetAperture(view, &aperture);
    DVPageViewGetPageRect(view, &pageRect);
  });
  const QRectF p = toRect(pageRect);
  // Clipping to the page keeps any surroundings shown beside it out of the box.
  const QRectF a = toRect(aperture).intersected(p);
  const QRectF t = panImageRect();
  // A page without area (a degenerate crop box) has no box.
  if (p.width() <= 0 || p.height() <= 0 || t.width() <= 0 || t.height() <= 0)
    return QRectF();
  // Scales the aperture's share of the page onto the image, taking the page rectangle to start at
  // 0,0. With a page 800 wide, an aperture from 200 to 600 and an image 100 wide starting at 10,
  // the box runs from 35 to 85.
  return QRectF(QPointF(t.left() + t.width() * a.left() / p.width(),
                        t.top() + t.height() * a.top() / p.height()),
                QPointF(t.left() + t.width() * a.right() / p.width(),
                        t.top() + t.height() * a.bottom() / p.height()));
}

QRectF YSThumbnailView::shownTrackRect() const
{
  return trackRectView_ ? trackRectView_->trackRect() : QRectF();
}

void YSThumbnailView::updateTrackRect()
{
  if (!IsShowPanBox()) {
    YSThumbnailOverlay::end(trackRectView_);
    return;
  }
  YSThumbnailOverlay::begin(trackRectView_, this)->setTrackRect(getTrackRect());
  trackRectView_->redisplay();
}

// Tests the box as shown, which during a resize can differ from what getTrackRect would compute.
// The codes 4, 5, 6 and 7 are top left, top right, bottom left and bottom right. In a box so small
// that the 4-point squares overlap, the lowest code wins.
int32_t YSThumbnailView::trackRectHitTest(const QPointF& point) const
{
  if (!IsShowPanBox() || !trackRectView_ || trackRectView_->parentWidget() != this)
    return 9;
  const QRectF r = trackRectView_->trackRect();
  if (r.isEmpty() || !inside(r, point))
    return 9;
  if (inCorner(r.left(), r.top(), point))
    return 4;
  if (inCorner(r.right() - 4, r.top(), point))
    return 5;
  if (inCorner(r.left(), r.bottom() - 4, point))
    return 6;
  if (inCorner(r.right() - 4, r.bottom() - 4, point))
    return 7;
  return 8;
}

void YSThumbnailView::setCursorForHit(int32_t hit)
{
  int32_t cursor = kCursorArrow;
  // Opposite corners stretch along the same diagonal, so they share a cursor.
  switch (hit) {
  case 4:
  case 7:
    cursor = kCursorResizeDiagonalDown;
    break;
  case 5:
  case 6:
    cursor = kCursorResizeDiagonalUp;
    break;
  case 8:
    cursor = kCursorMove;
    break;
  default:
    break;
  }
  DVSysSetCursor(cursor == kCursorArrow ? nullptr : DVSysGetStandardCursor(cursor));
}

// ---- moving ----

void YSThumbnailView::trackRectMove(const QPointF& start)
{
  const DVPageView view = pageViewOf(doc_);
  if (!IsShowPanBox() || !view)
    return;
  // The image, page and aperture rectangles are frozen at the press; panMoveTo measures each move
  // against them, and the width test keeps its division defined.
  dragImage_ = panImageRect();
  if (dragImage_.width() <= 0)
    return;
  DVRect pageRect{}, aperture{};
  onCurrentPage(view, [&] {
    DVPageViewGetPageRect(view, &pageRect);
    DVPageViewGetAperture(view, &aperture);
  });
  dragPageRect_ = toRect(pageRect);
  dragAperture_ = toRect(aperture);
  dragStart_ = start;
  // Set last, so that an early return above starts no drag.
  drag_ = Drag::PanMove;
}

void YSThumbnailView::panMoveTo(const QPointF& point)
{
  const DVPageView view = pageViewOf(doc_);
  if (!view)
    return;
  // Page view units per thumbnail point: a page 800 wide on an image 100 wide gives 8, so a
  // pointer move of 5 scrolls by 40.
  const double ratio = dragPageRect_.width() / dragImage_.width();
  const QRectF& a = dragAperture_;
  const QRectF& p = dragPageRect_;
  // The limits stop the aperture at the page's edges: from 200 to 600 on a page 800 wide, dx stays
  // within -200 and 200. The min and max with 0 keep the lower limit from exceeding the upper,
  // which std::clamp requires, even when the aperture reaches beyond the page.
  const auto dx = std::clamp(static_cast<int32_t>((point.x() - dragStart_.x()) * ratio + 0.5),
                             static_cast<int32_t>(std::min(-a.left(), 0.0)),
                             static_cast<int32_t>(std::max(p.right() - a.right(), 0.0)));
  const auto dy = std::clamp(static_cast<int32_t>((point.y() - dragStart_.y()) * ratio + 0.5),
                             static_cast<int32_t>(std::min(-a.top(), 0.0)),
                             static_cast<int32_t>(std::max(p.bottom() - a.bottom(), 0.0)));
  // The target is the aperture at the press plus the whole offset, so successive moves do not add
  // up.
  onCurrentPage(view, [&] {
    DVPageViewScrollTo(view, static_cast<int32_t>(a.left()) + dx,
                       static_cast<int32_t>(a.top()) + dy);
  });
}

// ---- resizing ----

void YSThumbnailView::trackRectResize(const QPointF& start, int32_t hit)
{
  if (!IsShowPanBox() || !trackRectView_ || trackRectView_->trackRect().isEmpty() || hit < 4 ||
      hit > 7)
    return;
  dragImage_ = panImageRect();
  // The box at the press is the reference for panResizeTo and lets panResizeEnd recognise an
  // unchanged box.
  dragBox_ = trackRectView_->trackRect();
  dragHit_ = hit;
  dragStart_ = start;
  drag_ = Drag::PanResize;
}

void YSThumbnailView::panResizeTo(const QPointF& point)
{
  if (!trackRectView_)
    return;
  const QRectF& b = dragBox_;
  // The grabbed corner follows the pointer's movement, so that a drag
  // back to where it started gives the box it started with.
  const QPointF grabbed(dragHit_ == 4 || dragHit_ == 6 ? b.left() : b.right(),
                        dragHit_ == 4 || dragHit_ == 5 ? b.top() : b.bottom());
  // A right edge at 85, pressed at 83 and dragged to 93, goes to 95.
  const double x = point.x() + grabbed.x() - dragStart_.x();
  const double y = point.y() + grabbed.y() - dragStart_.y();
  QRectF n;
  // The corner opposite the grabbed one stays fixed, and the moving edges stop 7 points from it,
  // so the box cannot turn inside out.
  switch (dragHit_) {
  case 4:
    n = QRectF(QPointF(std::min(x, b.right() - 7), std::min(y, b.bottom() - 7)), b.bottomRight());
    break;
  case 5:
    n = QRectF(QPointF(b.left(), std::min(y, b.bottom() - 7)),
               QPointF(std::max(b.left() + 7, x), b.bottom()));
    break;
  case 6:
    n = QRectF(QPointF(std::min(x, b.right() - 7), b.top()),
               QPointF(b.right(), std::max(b.top() + 7, y)));
    break;
  case 7:
    n = QRectF(b.topLeft(), QPointF(std::max(b.left() + 7, x), std::max(b.top() + 7, y)));
    break;
  default:
    return;
  }
  trackRectView_->setTrackRect(n.intersected(dragImage_));
  trackRectView_->redisplay();
}

// Applies the resized box as a zoom of the page view; until then only the overlay has changed. An
// unchanged box leaves the zoom alone.
void YSThumbnailView::panResizeEnd()
{
  const DVPageView view = pageViewOf(doc_);
  const QRectF n = shownTrackRect();
  const QRectF& t = dragImage_;
  if (!view || n.isEmpty() || n == dragBox_ || t.isEmpty())
    return;
  const int32_t page = DVPageViewGetCurPageNo(view);
  DVPageViewOnPage(view, page, [&] {
    DVPageViewBeginOperation(view);
    DVRect a{};
    DVPageViewGetAperture(view, &a);
    // The aperture corner opposite the grabbed one is the anchor. It is converted to page
    // coordinates before zooming, because its device position changes with the zoom.
    const int32_t ax = dragHit_ == 4 || dragHit_ == 6 ? a.right : a.left;
    const int32_t ay = dragHit_ == 4 || dragHit_ == 5 ? a.bottom : a.top;
    _t_DUFixedPoint anchor{};
    DVPageViewDevicePointToPage(view, ax, ay, &anchor);
    double pageWidth = 0, pageHeight = 0;
    if (const DDDoc pd = pdDoc())
      CallInEngineFrame([&] {
        YSAcquiredPage held(pd, page);
        _t_DUFixedRect crop{};
        DDPageGetCropBox(held.get(), &crop);
        pageWidth = DUFixedToFloat(crop.right) - DUFixedToFloat(crop.left);
        pageHeight = DUFixedToFloat(crop.top) - DUFixedToFloat(crop.bottom);
        // The crop box is unrotated, but the thumbnail's sides follow the page's rotation, so a
        // quarter turn swaps them.
        if (DDPageGetRotate(held.get()) % 180 != 0)
          std::swap(pageWidth, pageHeight);
      });
    _t_DURealRect v{};
    DVPageViewDeviceRectToView(view, &a, &v);
    // A page without area gives no zoom.
    if (pageWidth > 0 && pageHeight > 0) {
      // The box's share of the page has to fill the view. With an image 100 wide, a box 50 wide, a
      // page 600 wide and a view 900 wide, 100 * 900 / (50 * 600) gives 3. The smaller of the two
      // ratios lets the whole box fit.
      const float zoom =
          std::min(static_cast<float>(t.width() * (v.right - v.left) / (n.width() * pageWidth)),
                   static_cast<float>(t.height() * (v.bottom - v.top) / (n.height() * pageHeight)));
      DVPageViewZoomTo(view, 0, FloatToDUFixed(zoom / YSDVPrefs::shared().dpi * 72.0));
      int32_t x = 0, y = 0;
      DVPageViewPointToDevice(view, &anchor, &x, &y);
      // Scrolling sets the aperture's top left, so an anchor on the right or bottom edge needs the
      // aperture's size taken off: an anchor at 1000 with an aperture 400 wide scrolls to 600.
      if (dragHit_ == 4 || dragHit_ == 6)
        x -= a.right - a.left;
      if (dragHit_ == 4 || dragHit_ == 5)
        y -= a.bottom - a.top;
      DVPageViewScrollTo(view, x, y);
    }
    // Reached without a zoom too, so each begun operation is ended.
    DVPageViewEndOperation(view);
  });
}
