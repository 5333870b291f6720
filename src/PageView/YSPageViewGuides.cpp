// Ruler guides of the page view (made, moved, selected, deleted, drawn and
// hit), the grid drawn over each page, and snapping points to the grid or
// to the guides.
#include "PageView/YSPageView.h"

#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSAVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSGrid.h"
#include "PageView/YSGuideView.h"
#include "PageView/YSGuides.h"
#include "PageView/YSLogicalPageScope.h"
#include "PageView/YSPageLayout.h"

#include <folvane/du.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Keeps guides per page in guides_ as fixed-point page coordinates in two lists, horizontal and
// vertical, and converts them to and from the screen. newGuides starts a capture,
// mouseDraggedGuides moves the track line, and mouseUpGuides ends it through addNewGuides and
// addGuideToPage, which check the range and store the guide. selGuidePage, selGuideIndex and
// bSelGuideHorz name the selected guide together, with page -1 for none. getGuidePos, guideHitTest
// and guide snapping work on the layout's logical page, which must be set before they are called.
// The grid is not stored but computed from the preferences.
constexpr double kGuideHitDistance = 3.0;
// Half the width of the strip repainted around a guide: one at 100 repaints 98 to 102.
constexpr int32_t kGuideBand = 2;
// One in 16.16 fixed point: 98304 stands for 1.5.
constexpr double kFixedOne = 65536.0;

bool turned(int16_t rotate)
{
  // Quarter turns swap horizontal and vertical; 180 does not. Angles are expected as 0, 90, 180 or
  // 270, so -90 would count as not turned.
  return rotate == 90 || rotate == 270;
}

_t_DUFixedRect cropBoxOf(const YSPageLayout& layout, int64_t page)
{
  if (page < 0 || page >= layout.numPages())
    return _t_DUFixedRect{0, 0, 0, 0};
  return layout.pageInfos[size_t(page)].cropBox;
}

} // namespace

// ---- showing and dragging ----

void YSPageView::showGuides(bool show)
{
  if (bShowGuides == show)
    return;
  bShowGuides = show;
  invalidateRect(nullptr);
  if (!show) {
    // Hiding removes the overlay only; the guides stay in guides_ and return with the next show.
    setGuideView(nullptr);
    return;
  }
  if (!guideView_)
    setGuideView(new YSGuideView(this));
  guideView_->setGeometry(viewport()->rect());
}

void YSPageView::newGuides(bool horz, QPointF point)
{
  // Page -1 tells mouseUpGuides that no stored guide has to be taken out first.
  selGuidePage = -1;
  bGuidesCapture = true;
  bTrackHorzGuide = horz;
  updateGuidesTrackRect(point);
  DVSysSetCursor(DVSysGetStandardCursor(0));
}

void YSPageView::updateGuidesTrackRect(QPointF point)
{
  const QRectF c = clientRect();
  rcTrackGuides = bTrackHorzGuide ? QRectF(c.left(), point.y(), c.width(), 1)
                                  : QRectF(point.x(), c.top(), 1, c.height());
}

void YSPageView::mouseDraggedGuides(QPointF point)
{
  if (!bGuidesCapture)
    return;
  if (guideView_)
    guideView_->update();
  updateGuidesTrackRect(point);
  if (guideView_)
    guideView_->update();
}

void YSPageView::mouseUpGuides(QPointF point)
{
  if (!bGuidesCapture)
    return;
  invalidateRect(nullptr);
  int32_t page = -1;
  // Read before selGuidePage is cleared; passed on below, it makes a moved guide the selected one
  // again at its new place.
  const bool moving = selGuidePage >= 0;
  if (moving) {
    // Moving a guide is taking it out and adding it where it is released.
    invalidateSelGuide();
    // The repaint above needs the guide still stored, as it looks up its position by index. A
    // guide released off the page is not added again, so dragging it out deletes it.
    guides_->remove(selGuidePage, bSelGuideHorz, selGuideIndex);
    page = selGuidePage;
    selGuidePage = -1;
  }
  // Ended before the overlay repaints, since drawGuidesTrackRect draws the line as long as a
  // capture is on.
  bGuidesCapture = false;
  if (guideView_)
    guideView_->update();
  addNewGuides(bTrackHorzGuide, page, point, moving);
}

void YSPageView::addNewGuides(bool horz, int32_t pageNum, QPointF point, bool select)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  const int64_t page = pageNum < 0 ? layout->currentPage : pageNum;
  YSLogicalPageScope scope(layout, page);
  int32_t x = 0, y = 0;
  layout->viewPointToDevice(point, &x, &y);
  DVRect gray{0, 0, 0, 0};
  layout->getGrayRect(&gray);
  const bool inside =
      horz ? (y >= gray.top && y <= gray.bottom) : (x >= gray.left && x <= gray.right);
  if (inside && addGuideToPage(int32_t(page), horz, x, y, select))
    showGuides(true);
}

bool YSPageView::addGuideToPage(int32_t page, bool horz, int32_t x, int32_t y, bool select)
{
  YSPageLayout* layout = pageLayout_.get();
  if (!layout || page < 0 || page >= layout->numPages())
    return false;
  // In a turned view a guide across the screen runs along the page.
  if (turned(layout->rotate))
    horz = !horz;
  _t_DUFixedPoint point{0, 0};
  layout->devicePointToPage(x, y, &point, page);
  const _t_DUFixedRect crop = cropBoxOf(*layout, page);
  const int32_t value = horz ? point.v : point.h;
  // The edges may come in either order, hence min and max. Both ends count: with a crop box from 0
  // to 792, 792 is taken and 793 refused.
  const int32_t low = horz ? std::min(crop.bottom, crop.top) : std::min(crop.left, crop.right);
  const int32_t high = horz ? std::max(crop.bottom, crop.top) : std::max(crop.left, crop.right);
  if (value < low || value > high)
    return false;
  const int32_t index = guides_->insert(page, horz, value);
  if (select) {
    selGuidePage = page;
    selGuideIndex = index;
    bSelGuideHorz = horz;
  }
  return true;
}

// horz goes in as the guide's direction on the page and comes out as its direction on screen. A
// horizontal guide on an unturned page returns its device y; turned by 90 it returns the device x
// and sets horz to false.
int32_t YSPageView::getGuidePos(int32_t value, bool* horz) const
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout || !horz)
    return 0;
  const int32_t page = int32_t(layout->getLogicalPageNum());
  const _t_DUFixedPoint point = *horz ? _t_DUFixedPoint{0, value} : _t_DUFixedPoint{value, 0};
  int32_t x = 0, y = 0;
  layout->pointToDevice(point, &x, &y, page);
  if (!turned(layout->getPageRotate(page)))
    return *horz ? y : x;
  const int32_t pos = *horz ? x : y;
  *horz = !*horz;
  return pos;
}

bool YSPageView::guideHitTest(int32_t x, int32_t y, int32_t* index, bool* horz)
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return false;
  const YSPageGuides* record = guides_->find(int32_t(layout->getLogicalPageNum()));
  if (!record)
    return false;
  // The horizontal list goes first and the first match wins, so at a crossing the horizontal guide
  // is hit even if the other is nearer.
  for (bool list : {true, false}) {
    const std::vector<int32_t>& values = record->list(list);
    for (size_t i = 0; i < values.size(); ++i) {
      bool onScreenHorz = list;
      const int32_t pos = getGuidePos(values[i], &onScreenHorz);
      // Strictly less than 3: a guide at 100 is hit from 98 to 102.
      if (std::abs(pos - (onScreenHorz ? y : x)) < kGuideHitDistance) {
        if (index)
          *index = int32_t(i);
        // Callers get the direction on the page, under which guides_ stores the guide, not the one
        // on screen.
        if (horz)
          *horz = list;
        return true;
      }
    }
  }
  return false;
}

void YSPageView::invalidateSelGuide()
{
  YSPageLayout* layout = pageLayout_.get();
  if (!bShowGuides || !layout || selGuidePage < 0 || selGuidePage >= layout->numPages())
    return;
  const YSPageGuides* record = guides_->find(selGuidePage);
  if (!record || selGuideIndex < 0 || size_t(selGuideIndex) >= record->list(bSelGuideHorz).size())
    return;
  // getGuidePos reads the logical page, so the selected guide's page has to be set while it runs.
  YSLogicalPageScope scope(layout, selGuidePage);
  bool horz = bSelGuideHorz;
  const int32_t p = getGuidePos(record->list(bSelGuideHorz)[size_t(selGuideIndex)], &horz);
  const QRectF dev = layout->getPageDevRect(selGuidePage);
  const int32_t w = int32_t(dev.width()), h = int32_t(dev.height());
  const DVRect band = horz ? DVRect{0, p - kGuideBand, w, p + kGuideBand}
                           : DVRect{p - kGuideBand, 0, p + kGuideBand, h};
  invalidateRect(&band);
}

void YSPageView::deleteSelGuide()
{
  // Must come before the removal, since it reads the guide's position from guides_. Callers check
  // for a selection first, as builtInKey does.
  invalidateSelGuide();
  guides_->remove(selGuidePage, bSelGuideHorz, selGuideIndex);
  selGuidePage = -1;
  selGuideIndex = -1;
}

void YSPageView::clearGuideOnPage()
{
  if (pageLayout_)
    guides_->clearPage(int32_t(pageLayout_->currentPage));
  selGuidePage = -1;
  invalidateRect(nullptr);
}

void YSPageView::clearAllGuides()
{
  guides_->clear();
  selGuidePage = -1;
  invalidateRect(nullptr);
}

void YSPageView::onPagesDeleted(int32_t fromPage, int32_t toPage)
{
  guides_->pagesDeleted(fromPage, toPage);
}

void YSPageView::onPagesInserted(int32_t insertAfter, int32_t count)
{
  guides_->pagesInserted(insertAfter, count);
}

void YSPageView::onPagesMoved(int32_t moveAfter, int32_t fromPage, int32_t toPage)
{
  guides_->pagesMoved(moveAfter, fromPage, toPage);
}

// ---- drawing ----

void YSPageView::drawGuides(QPainter& painter, int64_t page)
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!bShowGuides || !layout)
    return;
  const YSPageGuides* record = guides_->find(int32_t(page));
  if (!record)
    return;
  const _t_DUFixedRect crop = cropBoxOf(*layout, page);
  // For the selected guide a channel of 0.2 is drawn as 0.6 and 1.0 stays 1.0, so a white guide
  // looks the same when selected.
  const QColor colour = YSDVPrefs::shared().clrGuides;
  // The selected guide: halfway to white.
  const QColor selected =
      QColor::fromRgbF(float(0.5 + colour.redF() / 2), float(0.5 + colour.greenF() / 2),
                       float(0.5 + colour.blueF() / 2), colour.alphaF());
  painter.save();
  for (bool list : {true, false}) {
    const std::vector<int32_t>& values = record->list(list);
    for (size_t i = 0; i < values.size(); ++i) {
      const int32_t v = values[i];
      // Both ends are taken in page space and converted afterwards, so a turned page needs no swap
      // of direction here.
      const _t_DUFixedPoint a = list ? _t_DUFixedPoint{crop.left, v} : _t_DUFixedPoint{v, crop.top};
      const _t_DUFixedPoint b =
          list ? _t_DUFixedPoint{crop.right, v} : _t_DUFixedPoint{v, crop.bottom};
      // The list is compared as well as the index, since both lists count from 0.
      const bool isSelected =
          selGuidePage == page && selGuideIndex == int32_t(i) && bSelGuideHorz == list;
      QPen pen(isSelected ? selected : colour);
      pen.setWidthF(1.0);
      painter.setPen(pen);
      painter.drawLine(layout->pointToView(a, int32_t(page)),
                       layout->pointToView(b, int32_t(page)));
    }
  }
  painter.restore();
}

void YSPageView::drawGuidesTrackRect(const QRectF&)
{
  QPainter* painter = YSCurrentPainter();
  if (!bGuidesCapture || !painter)
    return;
  painter->save();
  QPen pen(Qt::darkGray);
  pen.setWidthF(1.0);
  painter->setPen(pen);
  const QRectF& r = rcTrackGuides;
  if (bTrackHorzGuide)
    painter->drawLine(r.topLeft(), r.topRight());
  else
    painter->drawLine(r.bottomLeft(), r.topLeft());
  painter->restore();
}

void YSPageView::drawGrid(QPainter& painter, int64_t page)
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout || !doc_ || !doc_->isShowGrid() || DVDocIsExternal(doc()))
    return;
  const YSAVPrefs& prefs = YSAVPrefs::shared();
  const double zoom = layout->getZoomFactorReal();
  // The preference is held to kGridMinSpacing before zooming, so a width of 0 still leaves a
  // distance between the lines.
  const double sx = std::max(kGridMinSpacing, prefs.fxGridWidth / kFixedOne) * zoom;
  const double sy = std::max(kGridMinSpacing, prefs.fxGridHeight / kFixedOne) * zoom;
  const double ox = prefs.fxGridHOffset / kFixedOne * zoom;
  const double oy = prefs.fxGridVOffset / kFixedOne * zoom;
  // Zero or negative subdivisions count as one.
  const int32_t n = std::max(prefs.nGridSubdivisions, 1);
  const QRectF rect = layout->getPageRect(page);
  const YSGridLines columns = gridLines(sx, ox, gridDivisions(sx, n), rect.width());
  const YSGridLines rows = gridLines(sy, oy, gridDivisions(sy, n), rect.height());

  QPainterPath major, minor;
  auto addColumns = [&](QPainterPath& path, const std::vector<double>& xs) {
    for (double x : xs) {
      path.moveTo(rect.left() + x, rect.top());
      path.lineTo(rect.left() + x, rect.bottom());
    }
  };
  auto addRows = [&](QPainterPath& path, const std::vector<double>& ys) {
    for (double y : ys) {
      path.moveTo(rect.left(), rect.top() + y);
      path.lineTo(rect.right(), rect.top() + y);
    }
  };
  addColumns(major, columns.major);
  addRows(major, rows.major);
  addColumns(minor, columns.minor);
  addRows(minor, rows.minor);

  painter.save();
  painter.setBrush(Qt::NoBrush);
  QPen pen(prefs.clrGrid);
  pen.setWidthF(1.0);
  painter.setPen(pen);
  // The minor lines go on second and so cover the major ones where they cross.
  painter.drawPath(major);
  pen.setColor(prefs.clrGridMinor);
  painter.setPen(pen);
  painter.drawPath(minor);
  painter.restore();
}

// ---- snapping ----

void YSPageView::snapPoint(float* x, float* y, int16_t direction, double zoom) const
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  // A null coordinate is replaced by 0 for the arithmetic but passed on as null, so the caller can
  // leave out an axis.
  double dx = x ? *x : 0, dy = y ? *y : 0;
  const YSAVPrefs& prefs = YSAVPrefs::shared();
  // The grid wins: guides are tried only when grid snapping is off.
  if (prefs.bSnapToGrid) {
    const YSGridSetting grid =
        gridSetting(prefs.fxGridWidth / kFixedOne, prefs.fxGridHeight / kFixedOne,
                    prefs.fxGridHOffset / kFixedOne, prefs.fxGridVOffset / kFixedOne,
                    prefs.nGridSubdivisions, zoom);
    snapPointToGrid(x ? &dx : nullptr, y ? &dy : nullptr, direction, grid);
  } else if (bShowGuides) {
    const YSPageGuides* record = guides_->find(int32_t(layout->getLogicalPageNum()));
    if (!record)
      return;
    for (bool list : {true, false}) {
      // Each guide reports how it lies on screen.
      std::vector<double> across, along;
      for (int32_t v : record->list(list)) {
        bool horz = list;
        const int32_t pos = getGuidePos(v, &horz);
        (horz ? across : along).push_back(pos);
      }
      snapToGuides(x ? &dx : nullptr, y ? &dy : nullptr, true, across);
      snapToGuides(x ? &dx : nullptr, y ? &dy : nullptr, false, along);
    }
  }
  if (x)
    *x = float(dx);
  if (y)
    *y = float(dy);
}

void YSPageView::snapPoint(int32_t* x, int32_t* y, int16_t direction) const
{
  if (!pageLayout_ || (!x && !y))
    return;
  float scale = 1, unused = 1;
  // Only the first scale factor is used as the zoom, for both axes.
  pageLayout_->getPageToDevScaling(&scale, &unused);
  float fx = x ? float(*x) : 0, fy = y ? float(*y) : 0;
  snapPoint(x ? &fx : nullptr, y ? &fy : nullptr, direction, scale);
  // Rounded to the nearest unit, halves away from zero: 10.6 gives 11, -2.5 gives -3.
  if (x)
    *x = int32_t(std::round(fx));
  if (y)
    *y = int32_t(std::round(fy));
}

void YSPageView::snapPoint(_t_DUFixedPoint* point, int16_t direction) const
{
  if (!point)
    return;
  // Works in page units at zoom 1.0: 98304 becomes 1.5, and if nothing snaps it goes back as
  // 98304.
  float x = float(point->h / kFixedOne), y = float(point->v / kFixedOne);
  snapPoint(&x, &y, direction, 1.0);
  point->h = DUFixed(std::lround(x * kFixedOne));
  point->v = DUFixed(std::lround(y * kFixedOne));
}

void YSPageView::getMousePositionSnapped(int32_t* x, int32_t* y, int16_t direction) const
{
  getMousePosition(x, y);
  snapPoint(x, y, direction);
}
