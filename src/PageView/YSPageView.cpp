// The page view object: life cycle, engine notifications, the scroll area
// over the virtual document, and the viewer-layer entries that are plain
// forwards.
#include "PageView/YSPageView.h"

#include "PageView/YSDocumentAssemblyView.h"

#include "PageView/YSWebLinks.h"

#include "PageView/YSMarkedTextView.h"
#include "PageView/YSPageRenderer.h"

#include "Common/YSTimerSource.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/YSCommentTooltip.h"
#include "DocCore/YSViewHistorySteps.h"
#include "Document/YSDoc.h"
#include "Document/YSPageSource.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSAssistantView.h"
#include "PageView/YSEnginePageSource.h"
#include "PageView/YSGuideView.h"
#include "PageView/YSGuides.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageLayoutSink.h"
#include "PageView/YSPageScroller.h"
#include "PageView/YSPageText.h"
#include "PageView/YSRenderClock.h"
#include "PageView/YSRulerView.h"
#include "PageView/YSSelectionView.h"
#include "PageView/YSTrackView.h"
#include "PageView/YSViewerLayoutPrefs.h"
#include "PageView/YSWebLinks.h"

#include <folvane/hft.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

// Change reports of the layout: posted as notifications; the view history
// goes to the document.
class YSPageView::Sink final : public YSEnginePageViewSink {
public:
  // The base sink gets the view's handle for posted notifications, while the overrides below call
  // the view object itself, so willClose has to detach this sink before the view goes.
  explicit Sink(YSPageView* view) : YSEnginePageViewSink(view->handle()), view_(view) {}
  void pushViewHistory() override { view_->pushViewHistory(); }
  void performPageAction() override { view_->performPageAction(); }
  void checkVisiblePage() override { view_->checkVisiblePage(); }
  void updatePopupPos() override { YuPageViewUpdatePopupPos(view_->handle()); }

private:
  // Borrowed: the view owns this sink and so outlives it.
  YSPageView* view_;
};

// A null prefs falls back to the shared viewer preferences. The view has no document yet;
// viewDidLoad attaches one and gives the layout its pages.
YSPageView::YSPageView(YSLayoutPrefs* prefs, QWidget* parent)
    : QAbstractScrollArea(parent), prefs_(prefs ? prefs : &YSViewerLayoutPrefs::shared()),
      clock_(YSRenderClock::system()), renderEngine_(YSPageRenderEngine::engine()),
      renderer_(&YSPageRenderer::shared())
{
  // The sink comes before the layout, which takes a raw pointer to it. It is also declared first,
  // so it is destroyed after the layout.
  sink_ = std::make_unique<Sink>(this);
  guides_ = std::make_unique<YSGuides>();
  pageLayout_ = std::make_unique<YSPageLayout>(prefs_, sink_.get());
  layoutAdapter_.setLayout(pageLayout_.get());
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller_ = new YSPageScroller;
  // The scroll area takes ownership of the bar here, so scroller_ stays a plain pointer that the
  // view does not delete.
  setVerticalScrollBar(scroller_);
  // Without tracking, Qt sends move events only while a button is held, and cursor and hover
  // updates need them at other times too.
  viewport()->setMouseTracking(true);
  // Qt no longer erases the viewport before a paint, so painting has to cover the whole dirty area
  // itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  pageText_ = std::make_unique<YSPageText>(this);
  webLinks_ = std::make_unique<YSWebLinks>();
  viewport()->setAcceptDrops(true);
  warmPaintPath();
}

YSPageView::~YSPageView()
{
  // An owner may have closed the view already; this covers one that is deleted without that call.
  if (!closed_)
    willClose();
}

YSPageView* YSPageView::fromHandle(DVPageView view)
{
  // The cast is unchecked: the handle must belong to a YSPageView, not to another implementation
  // of the interface.
  return view ? static_cast<YSPageView*>(DVPageViewToImpl(view)) : nullptr;
}

void YSPageView::viewDidLoad(YSPageViewDoc* doc, YSContentViewController* controller)
{
  doc_ = doc;
  contentViewController_ = controller;
  if (doc_) {
    std::unique_ptr<YSPageSource> source = doc_->makePageSource();
    // A document may supply its own page source; null means the pages are read from the engine
    // document.
    if (!source)
      source = std::make_unique<YSEnginePageSource>(doc_->pdDoc());
    pageLayout_->initLayout(std::move(source), this);
    // The callback captures this, so the subscription must end before the view does; willClose
    // resets it. It starts after initLayout, so a change finds the layout filled.
    changes_ = YSDocChanges::observe(doc_->pdDoc(),
                                     [this](const YSDocChange& change) { observeChanges(change); });
  }
  // Sent last, also for a view without a document, so that receivers see the finished set-up.
  Notify_DVPageViewWasCreated(handle());
}

void YSPageView::observeChanges(const YSDocChange& change)
{
  // Pages rendered ahead before the change may show it not.
  ++contentEpoch_;
  // Annotations, layers, pages or the selection may show or hit
  // differently now; a preference alone changes neither.
  if (change.flags != kYSDocPreferences)
    annotCache_.clear();
  // Called ahead of the branches below because some of them return early, and links must follow
  // every change.
  webLinkObserve(change);
  constexpr uint32_t kPageSet =
      kYSDocPagesInserted | kYSDocPagesDeleted | kYSDocPagesMoved | kYSDocPagesReplaced;
  if (change.flags & (kPageSet | kYSDocPageBoxes)) {
    YSPageLayout* layout = getPageLayout();
    if (!layout)
      return;
    if (change.flags & kYSDocPageBoxes) {
      // An operation on n pages reports each page: one layout (and one read
      // of the page tree) for all of them instead of one per page.
      layout->invalidatePages(change.firstPage, change.lastPage);
      // If 50 pages are reported one by one, the first report sets the flag and queues the call;
      // the other 49 only invalidate their page.
      if (!boxesPending_) {
        boxesPending_ = true;
        // The queued call runs on return to the event loop. With this as its context, Qt drops the
        // call if the view is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { relayoutChangedBoxes(); }, Qt::QueuedConnection);
      }
      return;
    }
    // Guides follow their pages.
    if (change.flags & kYSDocPagesDeleted)
      onPagesDeleted(change.firstPage, change.lastPage);
    else if (change.flags & kYSDocPagesInserted)
      onPagesInserted(change.firstPage - 1, change.lastPage - change.firstPage + 1);
    else if (change.flags & kYSDocPagesMoved)
      for (const YSDocPageMove& m : change.moves)
        onPagesMoved(YSGuides::moveAfterWithoutMoved(m.after, m.first, m.last), m.first, m.last);
    // Pages came, went or moved: the whole layout again.
    invalidateDrawCache();
    // The layout's current engine page is cleared before the update, since that page may no longer
    // exist or may have another number.
    layout->setPdPage(nullptr);
    // The full update covers changed boxes too; a relayout still in the queue finds the flag false
    // and does nothing.
    boxesPending_ = false;
    layout->updateAllPages();
  } else if (change.flags & kYSDocLayers) {
    // Layers change what pages show but not their size, so a repaint is enough and the layout
    // stays.
    invalidateRect(nullptr);
  } else if (change.flags & kYSDocPreferences) {
    if (DVPrefChangesPageLook(change.preference))
      invalidateRect(nullptr);
    else if (change.preference == kDVPrefPageUnits)
      invalidateRuler();
  }
}

void YSPageView::relayoutChangedBoxes()
{
  // A change of the page set may have cleared the flag after this call was queued.
  if (!boxesPending_)
    return;
  // Cleared before the layout runs, so that a box change reported during it queues a new call
  // instead of being lost.
  boxesPending_ = false;
  if (YSPageLayout* layout = getPageLayout())
    layout->calcLayout();
}

// Tears the view down in a fixed order: page action and annotations while the layout still exists,
// then rendering and timers, then the change subscription, the notification and finally the
// layout. Later calls return at once.
void YSPageView::willClose()
{
  if (closed_)
    return;
  // Set before anything else, so a call that comes back here during the teardown returns.
  closed_ = true;
  // A comment's tooltip over this view would outlive it.
  if (YSCommentTooltip* tooltip = YSCurrentCommentTooltip())
    tooltip->hide();
  uninitPageNumber();
  setCursorAnnot(DDAnnot{});
  setHoverAnnot(DDAnnot{});
  focusAnnot = DDAnnot{};
  focusAnnotOpData = nullptr;
  webLinkClear(nullptr);
  wlinkItem.reset();
  cancelDraw();
  killDrawTimer();
  // The document stays open until its views are gone: the worker must be
  // done with it first.
  renderer_->cancel(this);
  killDelayDrawTimer();
  killTimer(scrollTimer_);
  bHandScrolling = false;
  killDelayUseDestTimer();
  killFullScreenTimer();
  killDelayHideCursorTimer();
  killCaretTimer();
  changes_.reset();
  annotCache_.clear();
  // Receivers can still reach the page layout through the handle; it is detached and freed only
  // after this.
  Notify_DVPageViewWillDestroy(handle());
  // The layout must not call back into a view that is going away.
  pageLayout_->setPageView(nullptr);
  sink_->setPageView(nullptr);
  // From here pageLayout() answers null to viewer-layer callers.
  layoutAdapter_.setLayout(nullptr);
  pageLayout_.reset();
}

// Takes the pointer by reference to null the caller's member, which makes repeated calls harmless.
// The timer is deleted at once, so this must not run inside that timer's own timeout signal.
void YSPageView::killTimer(QTimer*& timer)
{
  if (!timer)
    return;
  timer->stop();
  delete timer;
  timer = nullptr;
}

bool YSPageView::mouseInView() const
{
  // Qualified because this class has its own window(), which answers a viewer-layer handle instead
  // of a widget.
  if (!QWidget::window() || isHidden())
    return false;
  return viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()));
}

void YSPageView::updateTrackingAreas()
{
  bMouseEntered = mouseInView();
}

void YSPageView::showEvent(QShowEvent* event)
{
  QAbstractScrollArea::showEvent(event);
  // Milliseconds become seconds, the unit of timeShown.
  timeShown = QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

void YSPageView::focusInEvent(QFocusEvent* event)
{
  QAbstractScrollArea::focusInEvent(event);
  if (doc_)
    doc_->onActivateView(this);
}

void YSPageView::focusOutEvent(QFocusEvent* event)
{
  QAbstractScrollArea::focusOutEvent(event);
  // A composition in progress ends with the focus; its text would otherwise stay marked in a view
  // that no longer gets keys.
  unmarkText();
  if (doc_ && doc_->isCaretShown())
    doc_->showCaret(false);
}

// ---- the scroll area over the document ----

QPointF YSPageView::toView(QPointF viewportPoint) const
{
  // origin_ is the document point at the viewport's top-left corner: with origin (0, 500),
  // viewport point (10, 20) is view point (10, 520).
  return viewportPoint + origin_;
}

QRectF YSPageView::clientRect() const
{
  return QRectF(origin_, QSizeF(viewport()->size()));
}

// Keeps the viewport inside the document: a frame 2000 high in a viewport of 800 allows y from 0
// to 1200. A frame smaller than the viewport gives 0; the inner max is needed because std::clamp
// requires an upper bound not below the lower one.
QPointF YSPageView::clampOrigin(QPointF o) const
{
  const QSizeF c = viewport()->size();
  return {std::clamp(o.x(), 0.0, std::max(0.0, frame_.width() - c.width())),
          std::clamp(o.y(), 0.0, std::max(0.0, frame_.height() - c.height()))};
}

void YSPageView::setClientRect(const QRectF& rect)
{
  // Only the top-left corner counts; the size of the client rectangle is always the viewport's.
  applyOffset(clampOrigin(rect.topLeft()));
}

void YSPageView::applyOffset(QPointF origin)
{
  // An unchanged origin causes no repaint and no onScroll, so callers that need the bars updated
  // anyway call syncScrollBars themselves.
  if (origin == origin_)
    return;
  // Stored before the calls below, which read the new position through origin_ or clientRect().
  origin_ = origin;
  syncScrollBars();
  viewport()->update();
  for (QWidget* child : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    child->update();
  onScroll();
  // Imagery and work far from the visible area go.
  prepareContentInRect(clientRect());
}

void YSPageView::setFrame(const QRectF& frame)
{
  // Only the size is kept; the document always starts at (0, 0).
  frame_ = QRectF(0, 0, frame.width(), frame.height());
  // Called directly because the new size changes the bar ranges even when the origin stays and
  // applyOffset returns early.
  syncScrollBars();
  applyOffset(clampOrigin(origin_));
}

void YSPageView::syncScrollBars()
{
  const QSizeF c = viewport()->size();
  const double rangeX = std::max(0.0, frame_.width() - c.width());
  const double rangeY = std::max(0.0, frame_.height() - c.height());
  // Scroll bars count in int: very long documents scroll in coarser units.
  const double limit = double(INT_MAX / 2);
  // One factor serves both bars. A vertical range of 4,000,000,000 against the limit of
  // 1,073,741,823 gives about 0.268 bar units per point; shorter documents use 1.
  barScale_ = std::max(rangeX, rangeY) > limit ? limit / std::max(rangeX, rangeY) : 1.0;
  // Setting ranges and values makes the bars call scrollContentsBy; the flag stops that from being
  // taken for a user's scroll.
  syncingBars_ = true;
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // Rounded up so that a fractional end of the document can still be reached; scrollContentsBy
  // turns the maximum back into the exact end.
  h->setRange(0, int(std::ceil(rangeX * barScale_)));
  // At least 1, as a coarse scale could otherwise round the step down to 0 and the bar would not
  // move.
  h->setPageStep(std::max(1, int(c.width() * barScale_)));
  h->setSingleStep(std::max(1, int(kLineScroll * barScale_)));
  h->setValue(int(std::lround(origin_.x() * barScale_)));
  v->setRange(0, int(std::ceil(rangeY * barScale_)));
  v->setPageStep(std::max(1, int(c.height() * barScale_)));
  v->setSingleStep(std::max(1, int(kLineScroll * barScale_)));
  v->setValue(int(std::lround(origin_.y() * barScale_)));
  syncingBars_ = false;
}

int YSPageView::verticalScrollerHitPart() const
{
  return scroller_->hitPart();
}

void YSPageView::scrollContentsBy(int, int)
{
  if (syncingBars_)
    return;
  // A scroll bar moved: its value is the proposed origin.
  QPointF o(horizontalScrollBar()->value() / barScale_, verticalScrollBar()->value() / barScale_);
  // The maximum was rounded up: a range of 1200.4 gives a maximum of 1201, which must mean 1200.4
  // and not a point past the end. The vertical bar is treated the same way.
  if (horizontalScrollBar()->value() == horizontalScrollBar()->maximum())
    o.setX(std::max(0.0, frame_.width() - viewport()->width()));
  if (verticalScrollBar()->value() == verticalScrollBar()->maximum())
    o.setY(std::max(0.0, frame_.height() - viewport()->height()));
  scrollPoint(o);
  // The layout may have kept another origin.
  syncScrollBars();
}

// Needs the last two viewport sizes, newest first in viewportBefore_. Widths of 800, 785 and 800
// in turn, with the outer size unchanged, show the loop: the current size equals entry 1 and
// differs from entry 0.
void YSPageView::breakScrollBarLoop()
{
  const QSize now = viewport()->size();
  if (size() != resizedTo_) {
    resizedTo_ = size();
    // A new outer size starts the history afresh, since older viewport sizes prove nothing about
    // the new layout.
    viewportBefore_[0] = viewportBefore_[1] = QSize();
    if (barsPinned_) {
      barsPinned_ = false;
      setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
  } else if (!bFullScreen_ && now == viewportBefore_[1] && now != viewportBefore_[0]) {
    // Back to the size of two steps ago with the view's own size unchanged:
    // a bar appeared and went again.
    barsPinned_ = true;
    // A vertical bar takes width and a horizontal one height, so the dimension that changed tells
    // which bar to pin.
    if (now.width() != viewportBefore_[0].width())
      setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (now.height() != viewportBefore_[0].height())
      setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  // The older entry is filled first; the other order would lose the previous size.
  viewportBefore_[1] = viewportBefore_[0];
  viewportBefore_[0] = now;
}

void YSPageView::resizeEvent(QResizeEvent* event)
{
  QAbstractScrollArea::resizeEvent(event);
  breakScrollBarLoop();
  // Direct children of the viewport are overlays and must cover it exactly.
  for (QWidget* child : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    child->setGeometry(viewport()->rect());
  syncScrollBars();
  onSize();
  // Until pages show, the scroll bars' queued show or hide runs now and the
  // pages are laid out again for the viewport it leaves: the first paint
  // lays pages out at the width they keep.
  if (!pagesShown_ && !flushingBars_) {
    const QSize before = viewport()->size();
    flushingBars_ = true;
    // This runs everything queued as a call on this view, not just the scroll bars' work; a
    // pending relayoutChangedBoxes runs here too.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    flushingBars_ = false;
    if (viewport()->size() != before) {
      syncScrollBars();
      onSize();
    }
  }
  // Last, so the page is requested for the viewport size that remains after the bars have settled.
  renderFirstPageAhead();
}

double YSPageView::scaleFactor() const
{
  const double ratio = devicePixelRatioF();
  return ratio > 0 ? ratio : 1.0;
}

void YSPageView::setNeedsDisplay()
{
  viewport()->update();
}

void YSPageView::setNeedsDisplayInRect(const QRectF& viewRect)
{
  const QRectF r = viewRect.translated(-origin_);
  // Rounded outwards, so partly covered pixels are repainted: edges at 10.4 and 20.6 become 10 and
  // 21.
  viewport()->update(r.toAlignedRect());
}

QPointF YSPageView::viewPointToScreen(QPointF view) const
{
  return viewport()->mapToGlobal(view - origin_);
}

// ---- viewer-layer entries ----

DVPageLayoutImpl* YSPageView::pageLayout() const
{
  // The entry is const but its callers get a changeable layout, hence the cast. Null once
  // willClose has removed the layout.
  return layoutAdapter_.layout() ? const_cast<YSPageLayoutAdapter*>(&layoutAdapter_) : nullptr;
}

DVDoc YSPageView::doc() const
{
  return doc_ ? doc_->dvDoc() : nullptr;
}

DVWindow YSPageView::window() const
{
  return DVWindowFromQWidget(QWidget::window());
}

void YSPageView::pushViewHistory()
{
  PushViewHistory(handle());
}

bool YSPageView::isLayoutValid() const
{
  return pageLayout_ && pageLayout_->isLayoutValid();
}

bool YSPageView::isLayoutOperating() const
{
  return pageLayout_ && pageLayout_->isOperating();
}

void YSPageView::setViewHistoryFlag()
{
  if (pageLayout_)
    pageLayout_->setViewHistoryFlag();
}

// The document core walks the history and moves this view through its
// layout; the view draws what the layout then shows.
void YSPageView::goToPreviousView()
{
  GoToPreviousView(handle());
}

void YSPageView::goToNextView()
{
  GoToNextView(handle());
}

void YSPageView::getMousePosition(int32_t* x, int32_t* y) const
{
  // Without a layout both answers are 0. Either output pointer may be null.
  int32_t dx = 0, dy = 0;
  if (pageLayout_)
    pageLayout_->viewPointToDevice(toView(viewport()->mapFromGlobal(QCursor::pos())), &dx, &dy);
  if (x)
    *x = dx;
  if (y)
    *y = dy;
}

// Only the page organiser keeps a page selection.
int32_t YSPageView::getSelectedPages(int32_t* pages, int32_t capacity)
{
  return assemblyView_ ? assemblyView_->getSelectedPages(pages, capacity) : 0;
}

void YSPageView::showDocumentAssembly(bool show)
{
  if (!show) {
    // The pointer is a QPointer, so it turns null with the deletion and the next show builds a new
    // organiser; deleting when there is none does nothing.
    delete assemblyView_.data();
    return;
  }
  // Showing twice keeps the existing organiser and its selection, and only fits it to the viewport
  // again.
  if (!assemblyView_) {
    assemblyView_ = new YSDocumentAssemblyView(this);
    assemblyView_->initialize();
  }
  assemblyView_->setGeometry(viewport()->rect());
  assemblyView_->show();
}

void YSPageView::addSelection(int64_t page, bool ignoreKeys)
{
  // While the organiser handles a press of its own, selections from outside are ignored.
  if (assemblyView_ && !assemblyView_->inPress())
    assemblyView_->addSelection(page, ignoreKeys);
}

void YSPageView::invalidatePageNumber()
{
  if (assemblyView_)
    assemblyView_->invalidatePageNumber();
}

void YSPageView::setMarkedTextPosition(const QPointF* viewPoint)
{
  YSMarkedTextView::shared()->setPosition(this, viewPoint);
}

// ---- rulers host ----

void YSPageView::setRulerViews(QWidget* horizontal, QWidget* vertical)
{
  horzRuler_ = horizontal;
  vertRuler_ = vertical;
  for (QWidget* ruler : {horzRuler_, vertRuler_})
    if (ruler)
      ruler->setParent(this);
  // setParent hides a widget, so the visibility is applied again, along with the margins for the
  // new rulers.
  setRulersVisible(rulersVisible_);
}

void YSPageView::setRulersVisible(bool visible)
{
  rulersVisible_ = visible;
  // A hidden or absent ruler counts as 0, which closes its margin.
  const int h = visible && horzRuler_ ? horzRuler_->sizeHint().height() : 0;
  const int w = visible && vertRuler_ ? vertRuler_->sizeHint().width() : 0;
  // Must come before the geometry is read below, as new margins move and resize the viewport.
  setViewportMargins(w, h, 0, 0);
  const QRect vp = viewport()->geometry();
  if (horzRuler_) {
    // The ruler fills the strip just above the viewport: with a height of 20 and the viewport's
    // top at 20, it starts at 0. The vertical ruler does the same on the left.
    horzRuler_->setGeometry(vp.left(), vp.top() - h, vp.width(), h);
    horzRuler_->setVisible(visible);
  }
  if (vertRuler_) {
    vertRuler_->setGeometry(vp.left() - w, vp.top(), w, vp.height());
    vertRuler_->setVisible(visible);
  }
}

void YSPageView::updateRulerPosition(QPointF windowPoint)
{
  if (!rulersVisible_)
    return;
  // The cast gives null both for a missing ruler and for a widget of another class, and both are
  // skipped.
  for (QWidget* ruler : {horzRuler_, vertRuler_})
    if (auto* view = qobject_cast<YSRulerView*>(ruler); view && !view->isHidden())
      view->updatePos(windowPoint);
}

void YSPageView::invalidateRuler()
{
  if (!rulersVisible_)
    return;
  for (QWidget* ruler : {horzRuler_, vertRuler_})
    if (ruler && !ruler->isHidden())
      ruler->update();
}

bool YSPageView::hasPopupController(DDAnnot popup) const
{
  // handle() is not const although the lookup changes nothing in this object, hence the cast.
  return YuFindPopupController(const_cast<YSPageView*>(this)->handle(), popup, 0) != nullptr;
}
