/*
 * Paints a ruler whose tick 0 sits on the current page's edge, and turns mouse events on it into
 * guide calls on the page view. A paint with pages recomputes the scale from the layout's zoom,
 * and tickLength and tickLabel then shape the ticks from it, so a zoom change needs only a
 * repaint. The pop-up menu is shared by all rulers; its procedures look up the active document's
 * page view when they run and do not know which ruler opened them.
 */
#include "PageView/YSRulerView.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/DVMenuPopUp.h"
#include "PageView/YSContentViewController.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "UIUtil/YSColor.h"

#include <folvane/hft.h>

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Each step is the points between two labels, and in tenths of a point also the gap between ticks.
constexpr std::array<int64_t, 8> kPointSteps{1, 3, 6, 12, 18, 24, 36, 72};
// Ticks stay at least this many view points apart.
constexpr double kPointsMinGap = 40.0;
// Divided by the 256 units of an inch, as the metric gap by 254 tenths of a millimetre, this
// leaves ticks at least 4 view points apart.
constexpr double kInchMinGap = 1024.0;
constexpr double kMetricMinGap = 1016.0;
constexpr int kLongTick = 20;
constexpr int kMidTick = 10;
constexpr int kShortTick = 4;

YSPageView* activePageView()
{
  DVDoc doc = DVAppGetActiveDoc();
  return doc ? YSPageView::fromHandle(DVDocGetPageView(doc)) : nullptr;
}

int32_t unitOf(void* data)
{
  // The unit travels in the pointer value itself, so there is nothing to allocate or free.
  return int32_t(reinterpret_cast<intptr_t>(data));
}

void UnitExecute(void* data)
{
  YSPageView* view = activePageView();
  if (view && view->contentViewController())
    view->contentViewController()->setRulerUnit(unitOf(data));
}

DUBool UnitMarked(void* data)
{
  YSPageView* view = activePageView();
  return view && view->contentViewController() &&
         view->contentViewController()->getRulerUnit() == unitOf(data);
}

void ShowGuideExecute(void*)
{
  if (YSPageView* view = activePageView())
    view->showGuides(!view->isGuidesVisible());
}

DUBool ShowGuideMarked(void*)
{
  YSPageView* view = activePageView();
  return view && view->isGuidesVisible();
}

void ClearGuidesExecute(void*)
{
  if (YSPageView* view = activePageView())
    view->clearGuideOnPage();
}

void ClearAllGuidesExecute(void*)
{
  if (YSPageView* view = activePageView())
    view->clearAllGuides();
}

void HideRulerExecute(void*)
{
  if (YSPageView* view = activePageView())
    view->setRulersVisible(false);
}

void addItem(_t_DVMenu menu, const char* titleKey, const char* name, DVExecuteProc execute,
             DVComputeStateProc marked, void* data)
{
  // A null key gives the title "-", which the separator rows use; title must outlive the constData
  // pointer passed below.
  const QByteArray title =
      titleKey ? LocalizedString::Lookup(QString::fromUtf8(titleKey)).toUtf8() : "-";
  _t_DVMenuItem item =
      DVMenuItemNew(title.constData(), name, nullptr, 0, 0, 0, nullptr, gExtensionID);
  if (execute)
    DVMenuItemSetExecuteProc(item, execute, data);
  if (marked)
    DVMenuItemSetComputeMarkedProc(item, marked, data);
  DVMenuAddMenuItem(menu, item, 9999);
  DVMenuItemRelease(item);
}

// Made on first use and kept for the application's life.
_t_DVMenu rulerMenu()
{
  // The titles are looked up once, when the menu is first built.
  static _t_DVMenu menu = [] {
    _t_DVMenu m = DVMenuNew(nullptr, "Ruler", gExtensionID);
    struct Unit {
      const char* name;
      const char* key;
      int32_t unit;
    };
    for (const Unit& u : {Unit{"Point", "generic_unit_points", YSRulerView::kPoints},
                          Unit{"Millimeter", "generic_unit_millimeters", YSRulerView::kMillimetres},
                          Unit{"Centimeter", "generic_unit_centimeters", YSRulerView::kCentimetres},
                          Unit{"Inch", "generic_unit_inchs", YSRulerView::kInches}})
      addItem(m, u.key, u.name, UnitExecute, UnitMarked,
              reinterpret_cast<void*>(static_cast<intptr_t>(u.unit)));
    addItem(m, nullptr, "Ruler_Separator1", nullptr, nullptr, nullptr);
    addItem(m, "menu_title_showguides", "ShowGuide", ShowGuideExecute, ShowGuideMarked, nullptr);
    addItem(m, "menu_title_clearguides", "ClearGuides", ClearGuidesExecute, nullptr, nullptr);
    addItem(m, "menu_title_clearallguides", "ClearAllGuides", ClearAllGuidesExecute, nullptr,
            nullptr);
    addItem(m, nullptr, "Ruler_Separator2", nullptr, nullptr, nullptr);
    addItem(m, "menu_title_hiderulers", "HideRuler", HideRulerExecute, nullptr, nullptr);
    return m;
  }();
  return menu;
}

} // namespace

// ---- scale and ticks ----

bool YSRulerView::prepareScale(int32_t unit, double zoom, Scale* scale)
{
  if (!scale || zoom <= 0)
    return false;
  switch (unit) {
  case kPoints: {
    // At zoom 1 the least is 40, so the step is 72: ticks 7.2 view points apart and a label every
    // 72 points. At zoom 0.25 the least is 160, beyond the table, and 72 doubles to 288.
    const double least = kPointsMinGap / zoom;
    const auto step =
        std::find_if(kPointSteps.begin(), kPointSteps.end(), [&](int64_t s) { return s > least; });
    int64_t size = kPointSteps.back();
    if (step != kPointSteps.end())
      size = *step;
    else
      while (size < least)
        size *= 2;
    scale->unitSize = size;
    scale->minCell = zoom * double(size) / 10.0;
    scale->unitGroup = scale->textGroup = 10;
    return true;
  }
  case kInches: {
    // At zoom 1 the least is about 14.2, so size becomes 16: a tick each sixteenth of an inch, 4.5
    // view points apart, with a label each half inch.
    const double least = kInchMinGap / (72.0 * zoom);
    int64_t size = 1;
    while (size < least)
      size *= 2;
    // A quarter of a quarter inch reads badly: go to the half.
    if (size == 64)
      size = 128;
    scale->unitSize = size;
    scale->minCell = double(size) / 256.0 * 72.0 * zoom;
    scale->unitGroup = scale->textGroup = 8;
    return true;
  }
  case kMillimetres:
  case kCentimetres: {
    const double least = kMetricMinGap / (72.0 * zoom);
    int64_t size = 1;
    // Multiplying by 5 and 2 in turn gives 1, 5, 10, 50, 100; at zoom 1 the least is about 14.1,
    // so ticks stand 5 millimetres apart.
    for (bool five = true; size < least; five = !five)
      size *= five ? 5 : 2;
    scale->unitSize = size;
    scale->minCell = double(size) / 254.0 * 72.0 * zoom;
    scale->unitGroup = scale->textGroup = 10;
    // Labels fall on whole centimetres: sizes 1, 5 and 10 give groups of 100, 20 and 10 ticks,
    // each 100 tenths of a millimetre long. From 50 up the group stays 10, so size 50 labels every
    // 5 centimetres.
    if (unit == kCentimetres)
      scale->textGroup = 10 / std::min<int64_t>(size, 10) * 10;
    return true;
  }
  default:
    return false;
  }
}

QString YSRulerView::tickLabel(int32_t unit, const Scale& s, int64_t i)
{
  if (s.textGroup <= 0 || s.unitSize <= 0 || i % s.textGroup != 0)
    return QString();
  const int64_t length = i * s.unitSize;
  switch (unit) {
  case kInches:
    // With size 16, tick 8 has length 128 and reads 1/2; tick 24 has length 384 and reads 1/2
    // again, as only the part beyond the whole inch is shown. Fractions are not reduced: size 8
    // gives 2/4 at tick 16. With scales from prepareScale, labels from size 32 up are whole
    // inches, so the zero divisor of larger sizes is not reached.
    if (length % 256 != 0)
      return QStringLiteral("%1/%2")
          .arg((length % 256) / s.unitSize / s.textGroup)
          .arg(256 / s.unitSize / s.textGroup);
    return QString::number(length / 256);
  case kCentimetres:
    return QString::number(length / 100);
  case kPoints:
  case kMillimetres:
    return QString::number(length / 10);
  default:
    return QString();
  }
}

int YSRulerView::tickLength(const Scale& s, int64_t i)
{
  // In a group of 10, ticks 0, 10 and 20 are long and 5 and 15 middling; a group of 8 has its
  // middle tick at 4.
  if (s.unitGroup > 0 && i % s.unitGroup == 0)
    return kLongTick;
  if (s.unitGroup / 2 > 0 && i % (s.unitGroup / 2) == 0)
    return kMidTick;
  return kShortTick;
}

// ---- the view ----

YSRulerView::YSRulerView(YSPageView* pageView, Qt::Orientation orientation)
    : pageView_(pageView), orientation_(orientation)
{
  unitType_ = int32_t(DVAppGetPreference(kDVPrefPageUnits));
  // Move events then arrive only while a button is held; the mouse line comes through updatePos
  // instead.
  setMouseTracking(false);
}

YSPageView* YSRulerView::getPageView() const
{
  return pageView_.data();
}

QSize YSRulerView::sizeHint() const
{
  return QSize(kThickness, kThickness);
}

void YSRulerView::prepareUnitInfo()
{
  const YSPageView* view = getPageView();
  const YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  if (layout)
    prepareScale(unitType_, layout->getZoomFactorReal(), &scale_);
}

void YSRulerView::setUnitType(int32_t unit)
{
  if (unit == unitType_)
    return;
  unitType_ = unit;
  update();
}

void YSRulerView::updateUnitType()
{
  setUnitType(int32_t(DVAppGetPreference(kDVPrefPageUnits)));
}

void YSRulerView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QRectF bounds = rect();
  painter.fillRect(bounds, YSColor::rulerBackgroundColor().resolve(this));
  YSPageView* view = getPageView();
  const YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  painter.setPen(Qt::black);
  if (layout && layout->numPages() > 0) {
    prepareUnitInfo();
    const QRectF client = view->clientRect();
    const QRectF page = layout->getPageRect(layout->currentPage);
    const bool horz = isHorizontal();
    const double extent = horz ? bounds.width() : bounds.height();
    // The pixel row or column next to the page.
    const double edge = (horz ? bounds.height() : bounds.width()) - 0.5;
    // Ruler 0 is the client's edge; the page's edge is tick 0.
    const double shift = horz ? client.x() - page.x() : client.y() - page.y();
    if (horz)
      painter.drawLine(QPointF(0, edge), QPointF(bounds.right(), edge));
    else
      painter.drawLine(QPointF(edge, 0), QPointF(edge, bounds.bottom()));
    QFont font = painter.font();
    font.setPointSizeF(10);
    painter.setFont(font);
    // A minCell of 0 would leave the first tick undefined and the loop without an end.
    if (scale_.minCell > 0) {
      // With the page edge 30 points into the client, shift is -30; at 7.2 per tick the loop
      // starts at tick -4, drawn at 1.2, and tick 0 lands at 30.
      for (int64_t i = int64_t(std::ceil(shift / scale_.minCell));
           double(i) * scale_.minCell < extent + shift; ++i) {
        const double at = double(i) * scale_.minCell - shift;
        const int length = tickLength(scale_, i);
        if (horz)
          painter.drawLine(QPointF(at, edge), QPointF(at, edge - length));
        else
          painter.drawLine(QPointF(edge, at), QPointF(edge - length, at));
        const QString label = tickLabel(unitType_, scale_, i);
        if (label.isEmpty())
          continue;
        if (horz) {
          painter.drawText(QRectF(at + 2, 2, 60, kThickness - 4), Qt::AlignLeft | Qt::AlignTop,
                           label);
        } else {
          painter.save();
          // After the quarter turn text runs down the ruler, and its height extends left from this
          // origin.
          painter.translate(kThickness - 6, at + 2);
          painter.rotate(90);
          painter.drawText(QRectF(0, 0, 60, kThickness - 8), Qt::AlignLeft | Qt::AlignTop, label);
          painter.restore();
        }
      }
    }
  }
  if (rulerPos_ >= 0) {
    painter.setPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    if (isHorizontal())
      painter.drawLine(QPointF(rulerPos_, 0), QPointF(rulerPos_, bounds.bottom()));
    else
      painter.drawLine(QPointF(0, rulerPos_), QPointF(bounds.right(), rulerPos_));
  }
}

QRectF YSRulerView::getPosRect() const
{
  return isHorizontal() ? QRectF(rulerPos_ - 1, 0, 2, height())
                        : QRectF(0, rulerPos_ - 1, width(), 2);
}

void YSRulerView::updatePos(QPointF windowPoint)
{
  const QPointF point = window() ? mapFrom(window(), windowPoint) : windowPoint;
  // The old strip must be invalidated before rulerPos_ changes, since getPosRect computes from it;
  // the second update covers the new strip.
  update(getPosRect().toAlignedRect().adjusted(-1, -1, 1, 1));
  rulerPos_ = isHorizontal() ? point.x() : point.y();
  update(getPosRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

// ---- mouse ----

QPointF YSRulerView::toPageView(QPointF point) const
{
  const YSPageView* view = getPageView();
  if (!view)
    return point;
  // The client rectangle's origin adds the scroll offset to the viewport point.
  return view->viewport()->mapFromGlobal(mapToGlobal(point)) + view->clientRect().topLeft();
}

void YSRulerView::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    onLButtonDown(event->position());
  event->accept();
}

void YSRulerView::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    onLButtonDblClk(event->position());
  event->accept();
}

void YSRulerView::onLButtonDown(QPointF)
{
  // The press only arms the drag; the guide is made on the first move, so a plain click creates
  // none.
  bMouseDown_ = true;
}

void YSRulerView::onLButtonDblClk(QPointF point)
{
  YSPageView* view = getPageView();
  if (!view)
    return;
  // Across the ruler's axis: a vertical guide from the horizontal ruler.
  view->addNewGuides(!isHorizontal(), -1, toPageView(point), false);
  view->invalidateRect(nullptr);
}

void YSRulerView::mouseMoveEvent(QMouseEvent* event)
{
  YSPageView* view = getPageView();
  if (!view || !(event->buttons() & Qt::LeftButton))
    return;
  const QPointF point = toPageView(event->position());
  if (bMouseDown_) {
    view->newGuides(isHorizontal(), point);
    bMouseDown_ = false;
  }
  view->mouseDraggedGuides(point);
  view->updateRulerPosition(event->scenePosition());
}

void YSRulerView::mouseReleaseEvent(QMouseEvent* event)
{
  YSPageView* view = getPageView();
  if (event->button() == Qt::RightButton) {
    rightMouseUp(event->globalPosition());
    return;
  }
  if (view && event->button() == Qt::LeftButton)
    view->mouseUpGuides(toPageView(event->position()));
}

void YSRulerView::rightMouseUp(QPointF globalPoint)
{
  DVMenuDoPopUp(rulerMenu(), int16_t(globalPoint.x()), int16_t(globalPoint.y()), 0, 0);
}
