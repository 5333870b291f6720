/*
 * Shows a document's pages as a grid of labelled cells, drawn from the shared thumbnail cache and
 * rendered in the background where that has no valid image. onSize settles the geometry that
 * painting, hit testing and rendering read through layout_. paintEvent draws what the cache holds
 * and queues the rest; the queue answers through rendered, which stores the image and repaints the
 * page. Document changes arrive in observeChanges, which repaints, lays out again or lets go of
 * the document. After willClose doc_ is null and the page count zero.
 */
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"

#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/YSAcquiredPage.h"
#include "BuildinPanel/Thumbnail/YSThumbnailCacheMgr.h"
#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const QColor kLabelFrame(100, 100, 100);

QScrollArea* scrollAreaOf(const QWidget* view)
{
  // Inside a scroll area a widget's parent is the viewport and the area is one level further up;
  // anywhere else this gives null.
  QWidget* viewport = view->parentWidget();
  return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

} // namespace

YSThumbnailView::YSThumbnailView(DVDoc doc, QWidget* parent)
    : QWidget(parent), doc_(doc), queue_(this)
{
  const DDDoc pd = pdDoc();
  layout_.setRightToLeft(pd && YuIsDocRightBinding(pd));
  layout_.setSizeIndex(
      DVAppGetPrefInt(kPrefSection, kPrefSizeIndex, YSThumbnailLayout::kDefaultSizeIndex));
  layout_.setPageCount(numPages());
  pageLabels_.setPdDoc(pd);
  labelFont_ = QApplication::font("QLabel");
  labelFont_.setPixelSize(12);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAcceptDrops(true);
  listen(true);
}

YSThumbnailView::~YSThumbnailView()
{
  // The observer captures this, so it must be gone before the view is.
  listen(false);
}

DDDoc YSThumbnailView::pdDoc() const
{
  return doc_ ? DVDocGetDDDoc(doc_) : nullptr;
}

void YSThumbnailView::listen(bool on)
{
  if (listening_ == on)
    return;
  listening_ = on;
  const DDDoc pd = pdDoc();
  if (on && pd)
    changes_ = YSDocChanges::observe(
        pd, [this](const YSDocChange& change) { observeChanges(change); },
        kYSDocContentChanges | kYSDocViewerWillClose | kYSDocPageViewChanged);
  else
    changes_.reset();
}

void YSThumbnailView::willClose()
{
  listen(false);
  // The open render is ended while the document is still there to be read.
  queue_.cancelDrawThumb();
  // cancelDrawThumb returns early on an empty queue and leaves a running timer alone, so the timer
  // is stopped here in any case.
  queue_.killDrawThumbTimer();
  // The document goes before the panel that showed it: nothing is read
  // from it any more.
  doc_ = nullptr;
  pageLabels_.setPdDoc(nullptr);
  // With no pages the paint and hit-test loops have nothing to visit.
  layout_.setPageCount(0);
}

// ---- geometry ----

QSizeF YSThumbnailView::getThumbSize() const
{
  const QSizeF box = YSThumbnailLayout::thumbSize(layout_.sizeIndex());
  return QSizeF(box.width(), box.height() + YSThumbnailLayout::kLabelBand);
}

QRectF YSThumbnailView::getThumbRect(int32_t page) const
{
  return layout_.cellRect(page);
}

QSizeF YSThumbnailView::getPageSize(int32_t page) const
{
  const DDDoc pd = pdDoc();
  if (!pd || page < 0)
    return QSizeF(0, 0);
  double w = 0, h = 0;
  int16_t rotation = getPageViewRotate();
  const bool ok = CallInEngineFrame([&] {
    YSAcquiredPage held(pd, page);
    DDThumb thumb = DDPageGetThumb(held.get());
    // A valid embedded thumbnail gives the proportions and is turned by the view's rotation alone;
    // otherwise the crop box is used and the page's own rotation is added.
    if (thumb && DDThumbIsValid(thumb)) {
      int32_t tw = 0, th = 0;
      DDThumbGetSize(thumb, &tw, &th);
      w = tw;
      h = th;
    } else {
      _t_DUFixedRect crop{};
      DDPageGetCropBox(held.get(), &crop);
      w = DUFixedToFloat(crop.right) - DUFixedToFloat(crop.left);
      h = DUFixedToFloat(crop.top) - DUFixedToFloat(crop.bottom);
      rotation = static_cast<int16_t>(rotation + DDPageGetRotate(held.get()));
    }
  });
  if (!ok)
    return QSizeF(0, 0);
  // A quarter turn swaps the sides: a 612 x 792 page at 90 is fitted as 792 x 612. A sum such as
  // 450 still counts as a quarter turn.
  if (rotation % 180 != 0)
    std::swap(w, h);
  return layout_.fitPage(w, h);
}

QRectF YSThumbnailView::getPageRect(const QRectF& cell, const QSizeF& pageSize) const
{
  return YSThumbnailLayout::imageRect(cell, pageSize);
}

QRectF YSThumbnailView::getPageRect(int32_t page) const
{
  return getPageRect(getThumbRect(page), getPageSize(page));
}

QString YSThumbnailView::labelText(int32_t page) const
{
  return pageLabels_.getLabelText(page);
}

QString YSThumbnailView::labelShown(int32_t page, const QRectF& labelRect) const
{
  return QFontMetricsF(labelFont_)
      .elidedText(labelText(page), Qt::ElideRight, labelRect.width(), Qt::TextSingleLine);
}

QRectF YSThumbnailView::getLabelRect(const QRectF& cell, const QSizeF& pageSize, int32_t page) const
{
  const QString text = labelText(page);
  const QRectF image = getPageRect(cell, pageSize);
  // The whole text is measured here; the layout caps the frame at the cell's width and labelShown
  // then shortens the text to fit.
  return YSThumbnailLayout::labelRect(
      cell, image, QFontMetricsF(labelFont_).horizontalAdvance(text), !text.isEmpty());
}

bool YSThumbnailView::getPageRange(const QRectF& r, int32_t* first, int32_t* last) const
{
  return layout_.pageRange(r, first, last);
}

bool YSThumbnailView::getVisiblePage(int32_t* first, int32_t* last) const
{
  return getPageRange(clientRect(), first, last);
}

QRectF YSThumbnailView::clientRect() const
{
  const QScrollArea* area = scrollAreaOf(this);
  // An empty client lays the grid out in one column and makes cancelDrawThumbOutOfRect drop the
  // whole queue.
  if (!area)
    return QRectF();
  const QWidget* viewport = area->viewport();
  // The viewport's origin in view coordinates follows the scroll bars: scrolled down by 400, the
  // rectangle starts at y 400.
  return QRectF(mapFrom(viewport, QPoint(0, 0)), QSizeF(viewport->size()));
}

int32_t YSThumbnailView::numPages() const
{
  const DDDoc pd = pdDoc();
  // Stays 0 without a document or when the engine call fails, which gives an empty grid.
  int32_t pages = 0;
  if (pd)
    CallInEngineFrame([&] { pages = DDDocGetNumPages(pd); });
  return pages;
}

int32_t YSThumbnailView::getCurPageNo() const
{
  const DVPageView view = doc_ ? DVDocGetPageView(doc_) : nullptr;
  return view ? DVPageViewGetCurPageNo(view) : -1;
}

int16_t YSThumbnailView::getPageViewRotate() const
{
  const DVPageView view = doc_ ? DVDocGetPageView(doc_) : nullptr;
  return view ? DVPageViewGetRotate(view) : 0;
}

int16_t YSThumbnailView::getPageRotate(int32_t page) const
{
  int16_t rotation = 0;
  if (const DDDoc pd = pdDoc())
    CallInEngineFrame([&] {
      YSAcquiredPage held(pd, page);
      rotation = DDPageGetRotate(held.get());
    });
  return rotation;
}

int32_t YSThumbnailView::pageNumFromPoint(const QPointF& point) const
{
  int32_t first = 0, last = -1;
  if (!getVisiblePage(&first, &last))
    return -1;
  // Only the image and the label count as a hit, so a point in the blank part of a cell gives -1
  // like one between cells.
  for (int32_t page = std::max(first, 0); page <= last; ++page) {
    const QRectF cell = getThumbRect(page);
    if (!cell.contains(point))
      continue;
    const QSizeF size = getPageSize(page);
    const QRectF image = getPageRect(cell, size);
    if ((!image.isEmpty() && image.contains(point)) ||
        getLabelRect(cell, size, page).contains(point))
      return page;
  }
  return -1;
}

// ---- layout ----

void YSThumbnailView::onSize()
{
  // The order matters: layOut needs the new page count, and the view takes its size from the frame
  // layOut returns.
  layout_.setPageCount(numPages());
  const QRectF client = clientRect();
  const QSizeF frame = layout_.layOut(client.size());
  resize(static_cast<int>(frame.width()), static_cast<int>(frame.height()));
  // resizeEvent does this too, but none comes when the size stays the same.
  layout_.setViewWidth(width());
  // No page has this number, so the next updateCurPage scrolls to the current page even if it has
  // not changed.
  curPageNo_ = -1;
  // Queued renders were meant for the old layout. No page needs its own repaint, since the update
  // that follows covers the view and paintEvent queues what is still missing.
  cancelDrawThumb(false);
  update();
  updateTrackRect();
}

void YSThumbnailView::showPage(int32_t page)
{
  const QRectF cell = getThumbRect(page);
  QScrollArea* area = scrollAreaOf(this);
  if (!area || page < 0 || page >= numPages() || cell.isEmpty())
    return;
  // The margins are half the cell, so making its centre visible brings in the whole cell where the
  // viewport has room for it.
  area->ensureVisible(static_cast<int>(cell.center().x()), static_cast<int>(cell.center().y()),
                      static_cast<int>(cell.width() / 2), static_cast<int>(cell.height() / 2));
}

bool YSThumbnailView::thumbnailCanResize(int direction) const
{
  // Direction 1 means smaller and 0 larger; the answer is false at the end of the size table and
  // for other values.
  if (direction == 1)
    return layout_.sizeIndex() > 0;
  if (direction == 0)
    return layout_.sizeIndex() < YSThumbnailLayout::kSizeCount - 1;
  return false;
}

void YSThumbnailView::thumbnailResize(int direction)
{
  // Here a direction other than 1 enlarges. At either end the clamp returns the same index and
  // nothing is laid out or saved.
  const int index = std::clamp(layout_.sizeIndex() + (direction == 1 ? -1 : 1), 0,
                               YSThumbnailLayout::kSizeCount - 1);
  if (index == layout_.sizeIndex())
    return;
  layout_.setSizeIndex(index);
  // Laid out first, because showPage scrolls to the cell at its new place.
  onSize();
  const YSThumbSelectionData* selection = GetThumbSelection(doc_);
  showPage(selection && !selection->empty() ? selection->front() : getCurPageNo());
  DVAppSetPrefInt(kPrefSection, kPrefSizeIndex, index);
}

// ---- redisplay ----

void YSThumbnailView::invalidatePage(int32_t page)
{
  const QRectF image = getPageRect(page);
  // One pixel more on each side takes in the outline, which is drawn on the image's edge.
  if (!image.isEmpty())
    update(image.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void YSThumbnailView::invalidateAnnotPage(int32_t page)
{
  if (page >= 0)
    invalidatePage(page);
}

void YSThumbnailView::updatePanel() {}

void YSThumbnailView::updatePanelWithPageNumber()
{
  pageLabels_.setPdDoc(nullptr);
  pageLabels_.setPdDoc(pdDoc());
  update();
}

void YSThumbnailView::updateCurPage()
{
  const int32_t page = getCurPageNo();
  // Scrolling the page view within one page stops here, so it does not pull the grid away from
  // where the user left it.
  if (page == curPageNo_)
    return;
  curPageNo_ = page;
  showPage(page);
}

// ---- rendering ----

double YSThumbnailView::scale() const
{
  return devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
}

QSize YSThumbnailView::bitmapSize(int32_t page) const
{
  const QRectF image = getPageRect(page);
  if (image.isEmpty())
    return QSize();
  // Must round as the lookup in paintEvent does, or the finished image would miss its exact size
  // and be queued again. At size index 5 a 612 x 792 page is 81.14 wide, which at scale 2 gives
  // 163 pixels.
  return QSize(static_cast<int>(std::ceil(image.width() * scale())),
               static_cast<int>(std::ceil(image.height() * scale())));
}

int16_t YSThumbnailView::renderRotation(int32_t page) const
{
  return static_cast<int16_t>((getPageViewRotate() + getPageRotate(page)) % 360);
}

void YSThumbnailView::rendered(int32_t page, const QImage& image, bool dirty)
{
  QImage stored = image;
  stored.setDevicePixelRatio(scale());
  // A dirty image can be drawn but is not valid, so the repaint that follows queues the page
  // again.
  YSThumbnailCacheMgr::shared().addCache(stored, pdDoc(), page, renderRotation(page), dirty);
  invalidatePage(page);
}

void YSThumbnailView::cancelDrawThumb(bool redraw)
{
  const std::vector<int32_t> dropped = queue_.cancelDrawThumb();
  if (redraw)
    for (int32_t page : dropped)
      invalidatePage(page);
}

void YSThumbnailView::cancelDrawThumbOutOfRect(const QRectF& rect)
{
  if (rect.isEmpty()) {
    cancelDrawThumb(true);
    return;
  }
  // A dropped page is not lost: when it is next exposed, paintEvent finds no valid image and
  // queues it again.
  for (int32_t page : queue_.cancelDrawThumbOutOf(
           [&](int32_t page) { return getPageRect(page).intersects(rect); }))
    invalidatePage(page);
}

// ---- drawing ----

void YSThumbnailView::paintEvent(QPaintEvent* event)
{
  QPainter painter(this);
  const QRectF dirty = event->rect();
  const QColor labelColor = palette().color(QPalette::WindowText);
  painter.setFont(labelFont_);
  const QFontMetricsF metrics(labelFont_);
  const DDDoc pd = pdDoc();
  int32_t first = 0, last = -1;
  // Only rows that meet the exposed area are visited, so scrolling through a long document queues
  // just the pages it uncovers.
  getPageRange(dirty, &first, &last);
  const double s = scale();
  const int16_t viewRotation = getPageViewRotate();
  for (int32_t page = std::max(first, 0); page <= last; ++page) {
    const QRectF cell = getThumbRect(page);
    if (!cell.intersects(dirty))
      continue;
    const QSizeF size = getPageSize(page);
    const QRectF image = getPageRect(cell, size);
    if (!image.isEmpty()) {
      const int16_t rotation = static_cast<int16_t>((getPageRotate(page) + viewRotation) % 360);
      bool valid = false;
      const QImage cached = YSThumbnailCacheMgr::shared().findCache(
          pd, page, static_cast<int>(std::ceil(image.width() * s)),
          static_cast<int>(std::ceil(image.height() * s)), rotation, &valid);
      // Queued even when there is something to draw: a stale or nearest-size image fills the place
      // until the new one arrives.
      if (cached.isNull() || !valid)
        queue_.addDirtyPage(page);
      if (!cached.isNull()) {
        // An image of another size is stretched into the rectangle and needs smoothing; a valid
        // one already has the right number of pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !valid);
        painter.drawImage(image, cached);
      }
    }
    painter.setBrush(Qt::NoBrush);
    if (!image.isEmpty()) {
      // Drawn with or without an image, so a page still waiting for its render shows as an empty
      // frame.
      painter.setPen(QPen(Qt::black, 1));
      painter.drawRect(image);
    }
    const QRectF label = getLabelRect(cell, size, page);
    if (label.isEmpty())
      continue;
    painter.setPen(QPen(kLabelFrame, 1));
    painter.drawRect(label);
    const QString text = labelShown(page, label);
    const double textWidth = metrics.horizontalAdvance(text);
    painter.setPen(labelColor);
    // drawText wants the baseline: with ascent 11, descent 3 and no leading it lies 7 - 3 = 4
    // below the label's centre.
    painter.drawText(QPointF(label.center().x() - textWidth / 2,
                             label.center().y() +
                                 (metrics.ascent() + metrics.descent() + metrics.leading()) / 2 -
                                 metrics.descent()),
                     text);
  }
  // Rendering starts after the paint: nothing renders inside it.
  if (!queue_.dirtyPages().empty() && !queue_.timerRunning() && !startQueued_) {
    // Several paints can come before the queued call runs; the flag keeps them to one start.
    startQueued_ = true;
    // With this as context Qt drops the call if the view is destroyed first. If the queue was
    // emptied meanwhile, startDrawThumbTimer does nothing.
    QMetaObject::invokeMethod(
        this,
        [this] {
          startQueued_ = false;
          queue_.startDrawThumbTimer();
        },
        Qt::QueuedConnection);
  }
}

void YSThumbnailView::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  layout_.setViewWidth(width());
  // Overlays cover the whole view.
  for (QWidget* overlay : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    overlay->setGeometry(rect());
}

void YSThumbnailView::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  // The scroll area knows its size once laid out: the panel opens on the
  // current page then, however far into the document it is.
  QTimer::singleShot(0, this, [this] {
    // Forces the scroll even when the page is the one last shown.
    curPageNo_ = -1;
    updateCurPage();
  });
}

// ---- notifications ----

void YSThumbnailView::prefDidChange(int32_t preference, void* view)
{
  if (preference == kDVPrefUseLogicalPageNumber)
    static_cast<YSThumbnailView*>(view)->updatePanelWithPageNumber();
}

void YSThumbnailView::pageViewDidChange(DVPageView pageView, int16_t flags, void* view)
{
  auto* self = static_cast<YSThumbnailView*>(view);
  // Changes are ignored while no part of the view is visible; showEvent catches up with the
  // current page later.
  if (!pageView || DVPageViewGetDVDoc(pageView) != self->doc_ || self->visibleRegion().isEmpty())
    return;
  switch (flags) {
  case DV_PAGEVIEW_SCROLLED:
  case DV_PAGEVIEW_PAGE_CHANGED:
  case DV_PAGEVIEW_ZOOM_CHANGED:
    self->updateCurPage();
    self->updateTrackRect();
    break;
  case DV_PAGEVIEW_RESIZED:
    self->cancelDrawThumb(false);
    self->update();
    break;
  default:
    // Combined changes are left alone.
    break;
  }
}

// Repaints are enough for changed content because the shared cache follows document changes itself
// and marks pages stale. update only schedules a paint, which looks in the cache later.
void YSThumbnailView::observeChanges(const YSDocChange& change)
{
  // Handled before the document check, so a preference change that names no document still gets
  // through.
  if (change.flags & kYSDocPreferences) {
    prefDidChange(change.preference, this);
    return;
  }
  if (!change.doc || change.doc != pdDoc())
    return;
  if (change.flags & kYSDocPageViewChanged) {
    pageViewDidChange(change.pageView, change.pageViewChange, this);
    return;
  }
  if (change.flags & kYSDocViewerWillClose) {
    // Another viewer of the same document may be the one closing, and that leaves this view alone.
    if (change.view == doc_)
      willClose();
    return;
  }
  constexpr uint64_t kPageCount = kYSDocPagesInserted | kYSDocPagesDeleted;
  constexpr uint64_t kPagesShown = kYSDocPagesMoved | kYSDocPagesReplaced | kYSDocPageBoxes |
                                   kYSDocPageThumbs | kYSDocPagePresentation;
  // The first matching group wins. A changed page count comes first, since its new layout repaints
  // the whole view and so covers the lesser changes.
  if (change.flags & kPageCount) {
    updatePanelWithPageNumber();
    onSize();
  } else if (change.flags & kPagesShown) {
    updateTrackRect();
    // Queued renders may show the pages as they were; the repaint queues the visible ones afresh.
    cancelDrawThumb(false);
    update();
  } else if (change.flags & kYSDocDidSave) {
    update();
  } else if ((change.flags & kYSDocPageContents) ||
             ((change.flags & kYSDocAnnots) && change.annotKey == 0)) {
    // Contents changed, or an annotation came or went.
    if (change.firstPage >= 0)
      invalidatePage(change.firstPage);
  } else if ((change.flags & kYSDocAnnots) && change.error == 0 &&
             (change.annotKey == DUAtomFromString("AP") ||
              change.annotKey == DUAtomFromString("Rect"))) {
    // Reached only for a successful change to the appearance or the rectangle, the two keys that
    // alter how an annotation looks on the page here.
    invalidateAnnotPage(change.firstPage);
  }
}
