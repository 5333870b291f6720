// Initial mode and zoom; mode, zoom and rotation changes that keep the
// user's place.
#include "PageView/YSPageLayout.h"

#include "Document/YSPageSource.h"
#include "PageView/YSLayoutDefaults.h"
#include "PageView/YSLayoutPrefs.h"
#include "PageView/YSLayoutTypes.h"
#include "PageView/YSPageLayoutSink.h"
#include "PageView/YSPageLayoutView.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kPrefPageViewLayoutMode = 52;
constexpr int32_t kPrefDefaultZoomType = 8;
constexpr int32_t kPrefDefaultZoomScale = 7;
// Preference 8 names the process default zoom type with this value.
constexpr int32_t kZoomTypeUseDefault = 5;
constexpr double kOrganizerZoom = 0.25;
} // namespace

// Asks the sources in turn until one gives a nonzero mode: the document, the layout preference,
// the process default, then the page count. Only the process default is adjusted to the cover
// preference here.
void YSPageLayout::initLayoutMode()
{
  int16_t mode = source_ ? source_->layoutMode() : 0;
  if (mode == 0)
    mode = static_cast<int16_t>(prefs_->preference(kPrefPageViewLayoutMode));
  if (mode == 0) {
    mode = ForceModeByShowCover(GetDefaultLayoutMode());
    if (pageView_)
      pageView_->showDocumentAssembly(mode == kYSLayoutOrganizer);
  }
  if (mode == 0)
    mode = numPages() < 2 ? kYSLayoutSinglePage : kYSLayoutOneColumn;
  layoutMode = mode;
  layoutModeSet = mode;
}

// Modes 3 and 4 are one pair, 5 and 6 the other, the even one being the form with a cover page.
// Every other mode comes back unchanged.
int16_t YSPageLayout::ForceModeByShowCover(int16_t mode) const
{
  if (prefs_->showCoverPage()) {
    if (mode == 3)
      return 4;
    if (mode == 5)
      return 6;
  } else {
    if (mode == 4)
      return 3;
    if (mode == 6)
      return 5;
  }
  return mode;
}

// zoom is kept multiplied by dpi / 72, so a factor of 1 at 144 dpi is stored as 2, and the
// organiser's 0.25 as 0.5.
void YSPageLayout::initZoom()
{
  if (layoutMode == kYSLayoutOrganizer) {
    zoomType = kYSZoomFixed;
    zoom = kOrganizerZoom * dpi() / 72;
    return;
  }
  const int32_t type = prefs_->preference(kPrefDefaultZoomType);
  const int32_t scale = prefs_->preference(kPrefDefaultZoomScale);
  // For a default type other than fixed, zoom keeps the value it had.
  if (type == kZoomTypeUseDefault) {
    zoomType = GetDefaultZoomType();
    if (zoomType == kYSZoomFixed)
      zoom = dpi() / 72;
  } else {
    zoomType = type;
    // The preference is 16.16 fixed point: 98304 is 1.5, stored as 3.0 at 144 dpi.
    zoom = scale / 65536.0 * dpi() / 72;
  }
}

double YSPageLayout::clampZoomRatio(double zoom, double dpi)
{
  const double low = 0.0001 * dpi / 72, high = 64 * dpi / 72;
  // NaN fails every comparison, so std::max and std::min would hand it through unchanged.
  if (std::isnan(zoom))
    return high;
  return std::min(std::max(zoom, low), high);
}

double YSPageLayout::clampZoomRatio(double z) const
{
  return clampZoomRatio(z, dpi());
}

double YSPageLayout::getZoomFactor() const
{
  return zoom / dpi() * 72;
}

// For the fixed type, factor is relative to actual size and is clamped; for other types it goes
// into zoom as passed, before calcLayout runs.
void YSPageLayout::zoomTo(int32_t type, double factor)
{
  double z = 0;
  if (type == kYSZoomFixed) {
    if (factor > 0)
      z = clampZoomRatio(dpi() * factor / 72);
    // With no usable factor or no change of zoom, only the type is switched: no layout, no
    // scrolling and no history entry.
    if (factor <= 0 || z == zoom) {
      zoomType = kYSZoomFixed;
      return;
    }
  } else if (isDocAssemblyMode()) {
    zoomType = type;
    return;
  }

  beginOperation();
  // The client's centre, in unzoomed units from the current page's corner.
  const QRectF p = getPageRect(currentPage);
  const QRectF c = clientRect();
  // Example down the page: centre at 500, page top at 100 and zoom 2 give 200. If the layout then
  // puts the page top at 150 with zoom 3, the point lies at 150 + 600 = 750, and a client 400 high
  // scrolls to 550.
  const double ax = (c.center().x() - p.x()) / zoom;
  const double ay = (c.center().y() - p.y()) / zoom;
  // Kept so that the anchor is applied to the page it was measured on, even if currentPage changes
  // during the operation.
  const int64_t page = currentPage;
  const int32_t oldType = zoomType;
  zoomType = type;
  zoom = type == kYSZoomFixed ? z : factor;
  calcLayout();
  notifyPageViewChange(kYSPageViewZoomChanged);

  const QRectF q = getPageRect(page);
  const QRectF d = clientRect();
  const double x = type == kYSZoomFitVisibleWidth ? d.x() : q.x() + ax * zoom - d.width() / 2;
  // Fit page to fit width shows the page's top.
  const double y = oldType == kYSZoomFitPage && type == kYSZoomFitWidth
                       ? q.y()
                       : q.y() + ay * zoom - d.height() / 2;
  scrollTo(x, y);
  endOperation();
  sink_->pushViewHistory();
}

void YSPageLayout::setLayoutMode(int16_t mode)
{
  // layoutModeSet is the mode asked for, layoutMode the one in force after the cover preference;
  // they can differ, so the request is recorded even when nothing else changes.
  if (mode == layoutMode) {
    layoutModeSet = mode;
    return;
  }
  beginOperation();
  const QRectF p = getPageRect(currentPage);
  const QRectF c = clientRect();
  // Unlike zoomTo, this holds the client's top left corner, not its centre.
  const double ox = (c.x() - p.x()) / zoom, oy = (c.y() - p.y()) / zoom;
  const int64_t page = currentPage;
  const double oldZoom = zoom;
  double r = zoom;

  if (mode == kYSLayoutOrganizer) {
    // The normal zoom is kept for leaving the organiser.
    if (zoomSave != 0) {
      // A nonzero zoomSave is used once, in place of the current zoom, as the zoom to come back
      // to.
      r = zoomSave;
      zoomSave = 0;
    }
    if (prevZoom == 0)
      prevZoom = kOrganizerZoom * dpi() / 72;
    // prevZoom is one slot that swaps with zoom. At 72 dpi, entering with zoom 1.5 and an empty
    // slot gives zoom 0.25 and prevZoom 1.5; leaving swaps them back.
    zoom = prevZoom;
    prevZoom = r;
  } else {
    // The organiser zoom is kept for returning to it.
    if (layoutMode == kYSLayoutOrganizer && prevZoom != 0) {
      zoom = prevZoom;
      prevZoom = r;
    }
    // Asking for a cover mode turns the preference on. Asking for 3 or 5 turns it off only if the
    // last request was neither: going from 3 to 5 leaves it alone, so with covers shown the result
    // is 6.
    if (mode == 4 || mode == 6)
      prefs_->setShowCoverPage(true);
    else if ((mode == 3 || mode == 5) && layoutModeSet != 3 && layoutModeSet != 5)
      prefs_->setShowCoverPage(false);
  }

  // Has to follow the preference update above, which decides whether the requested mode survives.
  layoutMode = ForceModeByShowCover(mode);
  if (pageView_)
    pageView_->showDocumentAssembly(layoutMode == kYSLayoutOrganizer);
  // Fit visible width has no two-page form.
  if (zoomType == kYSZoomFitVisibleWidth && layoutMode >= 3 && layoutMode <= 6)
    zoomType = kYSZoomFitPage;

  // Compared before calcLayout, so this detects only the swap with the organiser's zoom; fit types
  // notify in any case.
  const bool zoomChanged = zoom != oldZoom;
  calcLayout();
  if (zoomType != kYSZoomFixed || zoomChanged)
    notifyPageViewChange(kYSPageViewZoomChanged);
  if (layoutMode != kYSLayoutOrganizer) {
    const QRectF q = getPageRect(page);
    scrollTo(q.x() + ox * zoom, q.y() + oy * zoom);
  }
  endOperation();
  sink_->pushViewHistory();
  // Set last, because the cover test above needs the previous request.
  layoutModeSet = mode;
}

void YSPageLayout::rotateView(bool clockwise)
{
  // Adding 270 instead of subtracting 90 keeps the remainder from going negative: 0 turned
  // anticlockwise gives 270.
  rotateTo(static_cast<int16_t>((rotate + (clockwise ? 90 : 270)) % 360));
}

void YSPageLayout::rotateTo(int16_t rotation)
{
  if (rotation == rotate)
    return;
  rotate = rotation;
  if (pageView_)
    pageView_->clearDrawCache();
  // Remembered before the new layout, so that goTo returns to the page the user was on.
  const int64_t page = currentPage;
  beginOperation();
  calcLayout();
  goTo(page);
  endOperation();
  recalcCurrentPage();
  sink_->pushViewHistory();
}

// Applies the cover preference to the mode in force; layoutModeSet keeps the user's request.
void YSPageLayout::calcLayoutByPreference()
{
  layoutMode = ForceModeByShowCover(layoutMode);
  onSize();
}
