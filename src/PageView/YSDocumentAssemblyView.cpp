/*
 * Keeps the set of selected pages and paints bands, frames and the insertion bar over the page
 * grid. Presses and right clicks go to addSelection, which repaints just the pages it touched
 * through invalidatePage; drawRect later draws them with the painter current at that moment. The
 * labels and the subscriptions that clear the selection on page changes exist only after
 * initialize has run. Layout rectangles are in the coordinates of the scrolled content, so the
 * origin of the view bounds is subtracted before a repaint is asked for. The insertion position is
 * shared with the drag code and changes only through setInsertPos.
 */
#include "PageView/YSDocumentAssemblyView.h"

#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVSysInput.h"
#include "Menu/DVMenu.h"
#include "Notification/YSDocChanges.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "PageView/YSPageViewMenus.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The numbered-pages preference: labels or plain page numbers.
constexpr int32_t kPrefLogicalPageNumbers = 70;

// Four strips inside r of the given widths.
void __DrawBorder(QPainter* p, const QRectF& r, const QColor& color, double left, double top,
                  double right, double bottom)
{
  // The side strips take the full height and the other two the full width, so the corners are
  // painted twice; with opaque colours that does not show.
  p->fillRect(QRectF(r.left(), r.top(), left, r.height()), color);
  p->fillRect(QRectF(r.right() - right, r.top(), right, r.height()), color);
  p->fillRect(QRectF(r.left(), r.top(), r.width(), top), color);
  p->fillRect(QRectF(r.left(), r.bottom() - bottom, r.width(), bottom), color);
}

} // namespace

YSDocumentAssemblyView::YSDocumentAssemblyView(YSPageView* pageView) : YSOverlayView(pageView) {}

YSDocumentAssemblyView::~YSDocumentAssemblyView() = default;

void YSDocumentAssemblyView::initialize()
{
  // A second run would replace the labels and both subscriptions, so later calls do nothing.
  if (initialized_)
    return;
  initialized_ = true;
  YSPageView* view = pageView();
  DDDoc pd = view && view->doc() ? DVDocGetDDDoc(view->doc()) : nullptr;
  pageLabels_ = std::make_unique<YSPageLabels>(pd);
  // Both callbacks capture this guarded pointer and drop a change that arrives after the overlay
  // is gone.
  QPointer<YSDocumentAssemblyView> self(this);
  if (pd)
    docChanges_ = YSDocChanges::observe(pd, [self](const YSDocChange& change) {
      if (!self)
        return;
      // The change route tells of insertions and moves once done; the
      // selection is cleared then, deletions before they happen.
      if (change.flags & (kYSDocPagesInserted | kYSDocPagesWillDelete | kYSDocPagesMoved))
        self->addSelection(-1, true);
      if (change.flags & kYSDocWillSave)
        if (YSPageView* v = self->pageView())
          v->cancelDraw();
      if (change.flags & kYSDocDidSave)
        self->update();
    });
  // Subscribed without a document, because the preference belongs to none, and so also when the
  // view has no document yet.
  prefChanges_ = YSDocChanges::observe(nullptr, [self](const YSDocChange& change) {
    if (self && (change.flags & kYSDocPreferences) && change.preference == kPrefLogicalPageNumbers)
      self->update();
  });
}

int32_t YSDocumentAssemblyView::getSelectedPages(int32_t* pages, int32_t capacity) const
{
  const int32_t count = int32_t(selectedPages_.size());
  if (count == 0)
    return 0;
  if (!pages || capacity <= 0)
    return count;
  // With pages 2, 5 and 9 selected and room for two, 2 and 5 are written and the answer is 2, not
  // 3.
  int32_t written = 0;
  for (int64_t page : selectedPages_) {
    if (written >= capacity)
      break;
    pages[written++] = int32_t(page);
  }
  return written;
}

std::vector<int32_t> YSDocumentAssemblyView::selectedPageList() const
{
  return std::vector<int32_t>(selectedPages_.begin(), selectedPages_.end());
}

// Collects in one set the pages that were selected before and those selected now, so that both the
// frames that vanish and the ones that appear are repainted. A Command click needs just the page
// it toggles.
void YSDocumentAssemblyView::addSelection(int64_t page, bool ignoreKeys)
{
  const uint32_t flags = ignoreKeys ? 0 : DVSysGetModifiers();
  std::set<int64_t> changed;
  if (flags & kDVModifierShift) {
    if (page == -1)
      return;
    if (!selectedPages_.empty()) {
      // The range replaces the old selection and the anchor stays put. With the anchor at 5, a
      // Shift click on 8 selects 5 to 8; another on 3 selects 3 to 5 and repaints 3 to 8.
      changed = selectedPages_;
      const int64_t lo = std::min(shiftSelStart_, page);
      const int64_t hi = std::max(shiftSelStart_, page);
      selectedPages_.clear();
      for (int64_t i = lo; i <= hi; ++i) {
        selectedPages_.insert(i);
        changed.insert(i);
      }
    } else {
      selectedPages_.insert(page);
      changed.insert(page);
      shiftSelStart_ = page;
    }
  } else if (flags & kDVModifierCommand) {
    if (page == -1)
      return;
    // Erasing answers 0 when the page was not selected, and only then is it added. The anchor
    // moves to the page either way.
    if (!selectedPages_.erase(page))
      selectedPages_.insert(page);
    changed.insert(page);
    shiftSelStart_ = page;
  } else {
    // The swap empties the selection and keeps the old pages for repainting in one step. With -1
    // nothing is added, which leaves the selection clear.
    changed.swap(selectedPages_);
    if (page != -1) {
      selectedPages_.insert(page);
      changed.insert(page);
      shiftSelStart_ = page;
    }
  }
  for (int64_t p : changed)
    invalidatePage(p);
}

void YSDocumentAssemblyView::invalidatePage(int64_t page)
{
  YSPageView* view = pageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  if (!layout)
    return;
  const QRectF r = layout->getPageGrayRect(page);
  // With the view bounds starting at 500, a page whose rectangle starts at 620 is repainted from
  // 120.
  if (!r.isEmpty())
    update(r.translated(-viewBounds().topLeft()).toAlignedRect());
}

void YSDocumentAssemblyView::invalidatePageNumber()
{
  if (pageLabels_)
    pageLabels_->update();
  update();
}

// Makes the pressed page current, settles the selection, and takes the press only when it can
// start a drag by the label. Otherwise false leaves the press to the caller.
bool YSDocumentAssemblyView::mouseDown(QPointF point)
{
  YSPageView* view = pageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  if (!layout)
    return false;
  const int64_t page = layout->getPageAtPoint(point);
  QRectF grip;
  if (page >= 0) {
    // Raised around the two layout calls, so that a selection call they make in return can be told
    // from a click.
    inPress_ = true;
    layout->setLogicalPageNum(page);
    layout->setCurrPageNum(page);
    inPress_ = false;
    const QRectF r = layout->getPageRect(page);
    grip = QRectF(r.left(), r.bottom(), r.width(), kGripHeight);
  }
  const bool inGrip = grip.contains(point);
  // A press on the label of a selected page leaves the selection alone, so that several pages can
  // be dragged together. Off all pages the grip is empty and contains nothing, so -1 is passed on
  // and, without keys, clears the selection.
  if (!isPageSelected(page) || !inGrip)
    addSelection(page, false);
  dragPageNum_ = -1;
  if (page != -1 && view->doc() && DVDocPermRequest(view->doc(), 2, 4) && inGrip) {
    dragPageNum_ = page;
    return true;
  }
  return false;
}

bool YSDocumentAssemblyView::onViewContextMenu(int64_t page, int32_t x, int32_t y)
{
  YSPageView* view = pageView();
  if (!view)
    return true;
  // A right click on a selected page keeps the whole selection for the menu to act on; one on
  // another page selects that page first.
  if (page >= 0 && !isPageSelected(page))
    addSelection(page, false);
  if (_t_DVMenu menu = GetPageMenuEx(view->doc())) {
    DVPageViewDoPopupMenu(view->handle(), menu, int16_t(x), int16_t(y), 0, 0);
    DVMenuRelease(menu);
  }
  return true;
}

void YSDocumentAssemblyView::setInsertPos(int64_t page, bool before)
{
  // The side means nothing without a page, so it is not compared for negative positions.
  if (page == nInsertPos_ && (page < 0 || before == bPrev_))
    return;
  const QPointF origin = viewBounds().topLeft();
  // The bar's rectangle is computed from the members: this call has to precede their change to
  // erase the old bar, and the one after it shows the new.
  update(dragSelectedPositionRect().translated(-origin).toAlignedRect());
  nInsertPos_ = page;
  bPrev_ = before;
  update(dragSelectedPositionRect().translated(-origin).toAlignedRect());
}

QRectF YSDocumentAssemblyView::dragSelectedPositionRect() const
{
  YSPageView* view = pageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  if (!layout || nInsertPos_ < 0)
    return {};
  const QRectF p = layout->getPageRect(nInsertPos_);
  if (p.isEmpty())
    return {};
  // The bar lies inside the page: for a page from 100 to 200 it covers 100 to 104 before it, or
  // 196 to 200 after it.
  return QRectF(bPrev_ ? p.left() : p.right() - 4, p.top(), 4, p.height());
}

void YSDocumentAssemblyView::drawRect(const QRectF& dirty)
{
  YSPageView* view = pageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  if (!layout || !YSCurrentPainter())
    return;
  const int64_t n = layout->numPages();
  for (int64_t i = 0; i < n; ++i)
    if (!(layout->getPageGrayRect(i) & dirty).isEmpty())
      drawPageGripper(i, dirty);
  // Drawn after the pages, so that no band or selection frame covers the bar.
  drawDragSelectedPosition();
}

void YSDocumentAssemblyView::drawPageGripper(int64_t page, const QRectF&)
{
  QPainter* p = YSCurrentPainter();
  YSPageView* view = pageView();
  YSPageLayout* layout = view->getPageLayout();
  const QRectF pr = layout->getPageRect(page);
  const QRectF band(pr.left(), pr.bottom() + 1, pr.width(), kLabelBandHeight);
  p->save();
  if (isPageSelected(page)) {
    // The frame reaches 4 units out at the left, top and right but 2 at the bottom, where the band
    // begins 1 unit below the page. The blue border, 1 unit further in, leaves a thin white line
    // outside it; at the bottom the band is painted over that line.
    const QRectF r(pr.left() - 4, pr.top() - 4, pr.width() + 8, pr.height() + 6);
    __DrawBorder(p, r, Qt::white, 4, 4, 4, 2);
    __DrawBorder(p, r.adjusted(1, 1, -1, -1), QColor(0, 0, 255), 3, 3, 3, 1);
  }
  // 45 degrees across the band.
  QLinearGradient gradient(band.topLeft(), band.topLeft() + QPointF(band.height(), band.height()));
  gradient.setCoordinateMode(QGradient::LogicalMode);
  gradient.setSpread(QGradient::PadSpread);
  gradient.setColorAt(0, QColor(240, 240, 240));
  gradient.setColorAt(1, QColor(201, 201, 201));
  // The shorter side keeps the gradient diagonal: a band of 120 by 14 reaches the darker grey 14
  // units in and 14 down, and the pad spread holds that colour for the rest.
  const double d = std::min(band.width(), band.height());
  gradient.setFinalStop(band.left() + d, band.top() + d);
  p->fillRect(band, gradient);
  const QColor grey = QApplication::palette().color(QPalette::Mid);
  // Dots 2 units high start at 1, 4, 7 and 10 below the band's top; the next would end at 15, past
  // the band's 14, and stops the loop. White goes first, so the grey dot lies on top of its
  // highlight.
  for (QRectF dot(band.left() + 1, band.top() + 1, 2, 2); band.contains(dot); dot.translate(0, 3)) {
    p->fillRect(dot.translated(1, 1), Qt::white);
    p->fillRect(dot, grey);
  }
  if (pageLabels_) {
    DDDoc pd = view->doc() ? DVDocGetDDDoc(view->doc()) : nullptr;
    pageLabels_->setPdDoc(pd);
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    p->setFont(font);
    const QFontMetricsF metrics(font);
    const QString text =
        metrics.elidedText(pageLabels_->getLabelText(int32_t(page)), Qt::ElideRight, band.width());
    // Text taller than the band is limited to its 14 units, so the offset used for centring cannot
    // turn negative.
    const double h = std::min(metrics.height(), kLabelBandHeight);
    p->setPen(Qt::black);
    p->drawText(QRectF(band.left(), band.top() + (kLabelBandHeight - h) / 2, band.width(), h),
                Qt::AlignHCenter | Qt::AlignVCenter, text);
  }
  p->restore();
}

void YSDocumentAssemblyView::drawDragSelectedPosition()
{
  if (nInsertPos_ >= 0)
    if (QPainter* p = YSCurrentPainter())
      p->fillRect(dragSelectedPositionRect(), Qt::red);
}
