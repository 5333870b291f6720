/*
 * Arranges one to four page panes, an optional format column beside them and a floating navigation
 * bar in full screen. The root layout holds the page stack first and the column second; the stack
 * holds one widget, either pane00_'s view or a splitter. setSplit rebuilds that widget, creates or
 * closes the other panes and copies pane00_'s place in the document to them. pane00_ lives as long
 * as the controller, and splitType_ decides which panes the remaining methods reach. Full screen
 * first drops back to a single pane and remembers the rulers' state for the way out.
 */
#include "PageView/YSContentViewController.h"

#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVTool.h"
#include "Document/YSPageViewDoc.h"
#include "Format/YSFormatViewController.h"
#include "KeyboardNavigation/KeyboardNavigationRootPageView.h"
#include "PageView/YSContentSplitView.h"
#include "PageView/YSLayoutDefaults.h"
#include "PageView/YSNavigationBarView.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "PageView/YSPageViewController.h"
#include "PageView/YSRulerUnits.h"
#include "UIToolbar/ArrangeToolView.h"

#include <folvane/du.h>

#include <QBoxLayout>
#include <QPalette>
#include <QScrollArea>
#include <QWidget>

#include <cmath>

namespace {

constexpr int32_t kPrefRulerUnit = 39;
// The gap between panes that a split continues across.
constexpr double kPaneGap = 7;
constexpr int kNavBarMargin = 5;

// A null layout gives an empty list, and items that are not widgets, such as stretches, are
// skipped. Callers get a copy, so they may change the layout while walking it.
QList<QWidget*> widgetsOf(QBoxLayout* layout)
{
  QList<QWidget*> out;
  for (int i = 0; layout && i < layout->count(); ++i)
    if (QWidget* w = layout->itemAt(i)->widget())
      out.append(w);
  return out;
}

// Takes every view out of the layout (hidden, kept by its owner).
void emptyLayout(QBoxLayout* layout)
{
  for (QWidget* w : widgetsOf(layout)) {
    layout->removeWidget(w);
    w->hide();
  }
}

// Leaves exactly this view in the layout, or nothing when it is null. The early return spares a
// view that is already alone from being hidden and shown again.
void setOnly(QBoxLayout* layout, QWidget* view)
{
  const QList<QWidget*> now = widgetsOf(layout);
  if (now.size() == 1 && now.first() == view)
    return;
  emptyLayout(layout);
  if (view) {
    layout->addWidget(view);
    view->show();
  }
}

} // namespace

YSContentViewController::YSContentViewController(YSPageViewDoc* doc, YSLayoutPrefs* prefs,
                                                 QObject* parent)
    : QObject(parent), doc_(doc), prefs_(prefs)
{
  root_ = new QWidget;
  root_->setObjectName("YSContentView");
  root_->setAutoFillBackground(true);
  QPalette palette = root_->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Mid));
  root_->setPalette(palette);
  rootLayout_ = new QHBoxLayout(root_);
  rootLayout_->setContentsMargins(0, 0, 0, 0);
  rootLayout_->setSpacing(1);
  stackPageView_ = new QWidget(root_);
  stackLayout_ = new QHBoxLayout(stackPageView_);
  stackLayout_->setContentsMargins(0, 0, 0, 0);
  stackLayout_->setSpacing(0);
  // The stack must stay item 0, as the format column code counts on it. Its stretch of 1 gives it
  // the width that the column does not take.
  rootLayout_->addWidget(stackPageView_, 1);

  pane00_ = newPane();
  setStackContent(pane00_->view());
  pane00_->pageView()->viewDidLoad(doc_, this);
  // One arrange bar per pane, hidden until the format column shows it.
  auto* arrange = new ArrangeToolView(root_);
  arrange->hide();
  setArrangeToolView(arrange);
}

YSContentViewController::~YSContentViewController()
{
  // The panes go before root_, because their views sit in its widget tree and would otherwise be
  // destroyed with it first. A hidden navigation bar has no parent, so deleting root_ would not
  // reach it.
  for (YSPageViewController* pane : {pane00_, pane01_, pane10_, pane11_})
    delete pane;
  if (navigationBar_ && !navigationBar_->parentWidget())
    delete navigationBar_.data();
  delete root_.data();
}

YSPageViewController* YSContentViewController::newPane()
{
  return new YSPageViewController(prefs_, this);
}

// Takes the pointer by reference and clears it, so that a later setSplit sees the pane as absent
// and makes a new one.
void YSContentViewController::closePane(YSPageViewController*& pane)
{
  if (!pane)
    return;
  pane->willClose();
  delete pane;
  pane = nullptr;
}

// Lists the panes row by row for the type in splitType_. Inside setSplit this still means the old
// type until splitType_ is assigned.
std::vector<YSPageViewController*> YSContentViewController::panes() const
{
  switch (splitType_) {
  case kSplitHorizontal:
    return {pane00_, pane10_};
  case kSplitVertical:
    return {pane00_, pane01_};
  case kSplitQuad:
    return {pane00_, pane01_, pane10_, pane11_};
  default:
    return {pane00_};
  }
}

QWidget* YSContentViewController::stackContent() const
{
  const QList<QWidget*> views = widgetsOf(stackLayout_);
  return views.size() == 1 ? views.first() : nullptr;
}

void YSContentViewController::setStackContent(QWidget* view)
{
  setOnly(stackLayout_, view);
}

int32_t YSContentViewController::getNumPageViews() const
{
  switch (splitType_) {
  case kSplitHorizontal:
  case kSplitVertical:
    return 2;
  case kSplitQuad:
    return 4;
  default:
    return 1;
  }
}

YSPageView* YSContentViewController::getNthPageView(int32_t index) const
{
  YSPageViewController* pane = nullptr;
  switch (index) {
  case 0:
    pane = pane00_;
    break;
  case 1:
    // The second view depends on the split: the right pane for a vertical or quad split, the lower
    // one for a horizontal split.
    pane = splitType_ == kSplitVertical || splitType_ == kSplitQuad ? pane01_
           : splitType_ == kSplitHorizontal                         ? pane10_
                                                                    : nullptr;
    break;
  case 2:
    pane = pane10_;
    break;
  case 3:
    pane = pane11_;
    break;
  default:
    break;
  }
  return pane ? pane->pageView() : nullptr;
}

YSPageView* YSContentViewController::pageView() const
{
  return pane00_ ? pane00_->pageView() : nullptr;
}

// Works in a fixed order: note the old state, empty the old splitter, create or close panes, build
// the new splitter, lay it out, then place the panes in the document. The splitters are emptied,
// not deleted, and are used again when their type comes back.
void YSContentViewController::setSplit(uint64_t type)
{
  const uint64_t old = splitType_;
  if (type == old)
    return;
  // The rulers' state, the unit and the area are read before anything is taken apart; the new
  // panes receive the first two, and the area sets the divider and scroll positions.
  const bool visible = rulersVisible();
  const int32_t unit = getRulerUnit();
  QWidget* content = stackContent();
  const QSizeF area = content ? QSizeF(content->size()) : QSizeF(stackPageView_->size());
  const double w = area.width(), h = area.height();
  setStackContent(nullptr);

  switch (old) {
  case kSplitHorizontal:
    ClearSplitViewController(hori_);
    break;
  case kSplitVertical:
    ClearSplitViewController(vert_);
    break;
  case kSplitQuad:
    // The inner splitters give up their panes first; quad_ then gives up the two inner splitters.
    ClearSplitViewController(quad1_);
    ClearSplitViewController(quad2_);
    ClearSplitViewController(quad_);
    break;
  default:
    break;
  }

  auto rows = [](uint64_t t) { return t == kSplitHorizontal || t == kSplitQuad ? 2 : 1; };
  auto cols = [](uint64_t t) { return t == kSplitVertical || t == kSplitQuad ? 2 : 1; };
  // True when a row or a column is added. Horizontal to vertical counts as growing, since columns
  // go from 1 to 2, while quad to vertical does not.
  const bool grow = rows(type) > rows(old) || cols(type) > cols(old);
  const bool twoColumn = type == kSplitVertical || type == kSplitQuad;

  // The returned value is kept and handed back at the end, so that a lock set by enterFullScreen
  // is not simply switched off here.
  const bool locked = doc_ ? doc_->lockViewHistory(true) : false;

  // Must come before pane00_'s destination is read further down, because the other panes copy its
  // layout mode and position.
  if (grow && twoColumn && pane00_ && pane00_->pageView()) {
    const DVPageView view = pane00_->pageView()->handle();
    DVPageViewSetLayoutMode(view, 1);
    SetDefaultLayoutMode(1);
    DVPageViewZoomTo(view, 0, 0);
  }

  // Panes of the new type; the others close.
  const bool use01 = type == kSplitVertical || type == kSplitQuad;
  const bool use10 = type == kSplitHorizontal || type == kSplitQuad;
  const bool use11 = type == kSplitQuad;
  // A pane that exists is kept, so going from horizontal to quad reuses pane10_ and creates only
  // pane01_ and pane11_.
  auto ensure = [this](YSPageViewController*& pane) {
    if (!pane) {
      pane = newPane();
      pane->pageView()->viewDidLoad(doc_, this);
    }
  };
  if (use01)
    ensure(pane01_);
  else
    closePane(pane01_);
  if (use10)
    ensure(pane10_);
  else
    closePane(pane10_);
  if (use11)
    ensure(pane11_);
  else
    closePane(pane11_);

  auto makeSplit = [this](YSContentSplitView*& split, bool vertical) {
    if (!split)
      split = new YSContentSplitView(vertical, root_);
    return split;
  };
  auto pair = [](YSContentSplitView* split, QWidget* first, QWidget* second) {
    split->addWidget(first);
    split->addWidget(second);
    // Both views were hidden when they were taken out of their last place, so they have to be
    // shown explicitly.
    first->show();
    second->show();
    // The second pane takes size changes first.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
  };

  switch (type) {
  case kSplitHorizontal:
    pair(makeSplit(hori_, false), pane00_->view(), pane10_->view());
    setStackContent(hori_);
    break;
  case kSplitVertical:
    pair(makeSplit(vert_, true), pane00_->view(), pane01_->view());
    setStackContent(vert_);
    break;
  case kSplitQuad:
    pair(makeSplit(quad1_, true), pane00_->view(), pane01_->view());
    pair(makeSplit(quad2_, true), pane10_->view(), pane11_->view());
    pair(makeSplit(quad_, false), quad1_, quad2_);
    setStackContent(quad_);
    break;
  default:
    setStackContent(pane00_->view());
    break;
  }
  // Lay the panes out now so that each page view has its size.
  rootLayout_->activate();
  stackLayout_->activate();
  if (type == kSplitHorizontal)
    hori_->setDividerPosition(0.5 * h);
  else if (type == kSplitVertical)
    vert_->setDividerPosition(0.5 * w);
  else if (type == kSplitQuad) {
    // The outer splitter divides the height and the inner ones the width: an area of 800 by 600
    // gives 300 for quad_ and 400 for quad1_ and quad2_.
    quad_->setDividerPosition(0.5 * h);
    quad1_->setDividerPosition(0.5 * w);
    quad2_->setDividerPosition(0.5 * w);
  }

  // Assigned only now that the panes exist. The loop below and setRulerUnit go through panes(), so
  // they would miss the new panes if this came later.
  splitType_ = type;
  for (YSPageViewController* pane : panes())
    pane->setRulersVisible(visible);
  setRulerUnit(unit);

  YSPageView* first = pageView();
  if (doc_ && first)
    doc_->onActivateView(first);
  // Runs only when the split grows, and for kept panes too: from horizontal to quad, pane10_ gives
  // up its own position for pane00_'s. When the split shrinks, the remaining panes stay where they
  // are.
  if (grow && first) {
    const DVPageView view00 = first->handle();
    const int16_t mode = DVPageViewGetLayoutMode(view00);
    const int16_t rotate = DVPageViewGetRotate(view00);
    _t_DVDestInfo dest{};
    DVPageViewGetDestInfo(view00, &dest);
    DVRect rect{};
    DVPageViewRectToDevice(view00, &dest.destRect, &rect);
    struct Placed {
      YSPageViewController* pane;
      int row, col;
    };
    const Placed placed[] = {{pane00_, 0, 0}, {pane01_, 0, 1}, {pane10_, 1, 0}, {pane11_, 1, 1}};
    for (const Placed& p : placed) {
      if (!p.pane || !p.pane->pageView())
        continue;
      YSPageView* pv = p.pane->pageView();
      const DVPageView view = pv->handle();
      DVPageViewBeginOperation(view);
      if (p.pane != pane00_) {
        DVPageViewSetLayoutMode(view, mode);
        if (YSPageLayout* layout = pv->getPageLayout())
          layout->rotateTo(rotate);
        DVPageViewUseDestInfo(view, &dest);
      }
      if (twoColumn) {
        const double s = pv->scaleFactor();
        // Makes the page continue across the divider. With w = 800, a scale of 1.5 and rect.left =
        // 0, the right column scrolls to (400 + 7) * 1.5 = 610.5, cut to 610, while the left
        // column stays at 0. Rows do the same with h.
        const double x = rect.left + (p.col == 1 ? (w / 2 + kPaneGap) * s : 0);
        const double y = rect.top + (p.row == 1 ? (h / 2 + kPaneGap) * s : 0);
        DVPageViewScrollTo(view, int32_t(std::trunc(x)), int32_t(std::trunc(y)));
      }
      DVPageViewEndOperation(view);
      // Only now does a new pane show its page: its open action runs here.
      pv->initPageNumber();
    }
  }

  if (doc_)
    doc_->lockViewHistory(locked);
  // The new content was added to the stack after the bar and would cover it, so the bar is taken
  // off and put back on top.
  if (bFullScreen_) {
    hideNavigationBar();
    showNavigationBar();
  }
}

void YSContentViewController::invalidatePageViews()
{
  for (YSPageViewController* pane : panes())
    if (pane)
      pane->invalidatePageView();
}

// Tells the panes to close but keeps the objects; the destructor deletes them.
void YSContentViewController::onClose()
{
  for (YSPageViewController* pane : {pane00_, pane01_, pane10_, pane11_})
    if (pane)
      pane->willClose();
}

bool YSContentViewController::rulersVisible() const
{
  return pane00_ && pane00_->rulersVisible();
}

void YSContentViewController::setRulersVisible(bool visible)
{
  for (YSPageViewController* pane : panes())
    if (pane)
      pane->setRulersVisible(visible);
  // Overwrites the value that exitFullScreen restores, so enterFullScreen has to set it again
  // after hiding the rulers. setSplit calls the panes directly and leaves it alone.
  oldRulersVisible_ = visible;
}

void YSContentViewController::setRulerUnit(int32_t unit)
{
  for (YSPageViewController* pane : panes())
    if (pane)
      pane->setRulerUnit(unit);
}

// Asks the first pane's horizontal ruler, and falls back to the preference when there is no view
// or no ruler that knows units.
int32_t YSContentViewController::getRulerUnit() const
{
  YSPageView* view = pageView();
  if (auto* units = view ? dynamic_cast<YSRulerUnits*>(view->horizontalRuler()) : nullptr)
    return units->getUnitType();
  return static_cast<int32_t>(DVAppGetPreference(kPrefRulerUnit));
}

// ---- the format column ----

QWidget* YSContentViewController::gravity3() const
{
  return rootLayout_->count() > 1 ? rootLayout_->itemAt(1)->widget() : nullptr;
}

void YSContentViewController::setGravity3(QWidget* view)
{
  // Item 0 is the page stack and stays; whatever follows it is removed and hidden, not deleted, so
  // the column can return later.
  while (rootLayout_->count() > 1) {
    QWidget* w = rootLayout_->itemAt(1)->widget();
    rootLayout_->removeItem(rootLayout_->itemAt(1));
    if (w)
      w->hide();
  }
  if (view) {
    rootLayout_->addWidget(view);
    view->show();
  }
}

bool YSContentViewController::isFormatPanelShown() const
{
  return formatViewController_ && rootLayout_->count() == 2 &&
         gravity3() == formatViewController_->view();
}

void YSContentViewController::initFormatViewController()
{
  // The column is built once and then reused: the panel's place at the top, a stretch, and the
  // arrange tool's place at the bottom.
  if (!formatViewController_) {
    formatViewController_ = new YSFormatViewController(this);
    formatView_ = new QWidget;
    auto* column = new QVBoxLayout(formatView_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    formatTop_ = new QVBoxLayout;
    formatBottom_ = new QVBoxLayout;
    column->addLayout(formatTop_);
    column->addStretch(1);
    column->addLayout(formatBottom_);
    formatViewController_->setFormatView(formatView_);
  }
  if (!isFormatPanelShown())
    setGravity3(formatViewController_->view());
}

void YSContentViewController::showFormatPanel(QWidget* view)
{
  if (!view)
    return;
  initFormatViewController();
  setOnly(formatTop_, view);
}

// Only detaches the column. The panel and the arrange tool stay in their layouts and reappear when
// the column is shown again.
void YSContentViewController::hideFormatPanel()
{
  setGravity3(nullptr);
}

void YSContentViewController::showArrangeToolView(bool show, bool, bool manualHideFormatBar)
{
  if (show) {
    // With manualHideFormatBar set, the column is not opened, but the tool is still put in its
    // place if the column was built before.
    if (!manualHideFormatBar)
      initFormatViewController();
    if (arrangeTool_ && formatBottom_)
      setOnly(formatBottom_, arrangeTool_);
    return;
  }
  // The tool is removed only while a panel occupies the top; with the top empty it stays where it
  // is.
  if (!widgetsOf(formatTop_).isEmpty())
    emptyLayout(formatBottom_);
}

// ---- full screen ----

void YSContentViewController::enterFullScreen()
{
  if (bFullScreen_)
    return;
  if (doc_)
    doc_->lockViewHistory(true);
  setSplit(kSplitNone);
  // The state is saved in a local first, because setRulersVisible(false) stores false in
  // oldRulersVisible_; the line after it puts the real value back.
  const bool visible = rulersVisible();
  setRulersVisible(false);
  oldRulersVisible_ = visible;
  if (doc_)
    DVDocSetActiveTool(doc_->dvDoc(), DVAppGetToolByName(DUAtomFromString("Hand")), true);
  if (YSPageView* view = pageView())
    view->enterFullScreen();
  showNavigationBar();
  // Set last, so the setSplit call above does not try to place a navigation bar itself.
  bFullScreen_ = true;
}

void YSContentViewController::exitFullScreen()
{
  if (!bFullScreen_)
    return;
  hideNavigationBar();
  if (splitType_ == kSplitNone)
    if (YSPageView* view = pageView())
      view->exitFullScreen();
  setRulersVisible(oldRulersVisible_);
  if (doc_)
    doc_->lockViewHistory(false);
  bFullScreen_ = false;
}

void YSContentViewController::showNavigationBar()
{
  if (!DVAppGetPrefBool("FullScreen", "ShowNavBar", true))
    return;
  if (!navigationBar_)
    navigationBar_ = new YSNavigationBarView;
  // The bar is a child of the stack but not in its layout, so it floats over the pages. setParent
  // hides a widget, hence the show that follows.
  navigationBar_->setParent(stackPageView_);
  placeNavigationBar();
  navigationBar_->show();
  navigationBar_->raise();
}

void YSContentViewController::placeNavigationBar()
{
  const QSize bar = navigationBar_->sizeHint();
  const QRect area = stackPageView_->rect();
  const int left = area.left() + kNavBarMargin;
  // QRect::right() is one less than the true edge, hence the + 1. In an area 800 wide, a bar of
  // 200 starts at 799 + 1 - 5 - 200 = 595 and ends 5 before the edge.
  const int right = area.right() + 1 - kNavBarMargin - bar.width();
  const int top = area.top() + kNavBarMargin;
  const int bottom = area.bottom() + 1 - kNavBarMargin - bar.height();
  QPoint at(right, bottom);
  // Values other than 0, 2 and 3, the default 1 included, keep the bottom right corner.
  switch (DVAppGetPrefInt("FullScreen", "NavBarPos", 1)) {
  case 0:
    at = QPoint(left, bottom);
    break;
  case 2:
    at = QPoint(left, top);
    break;
  case 3:
    at = QPoint(right, top);
    break;
  default:
    break;
  }
  navigationBar_->setGeometry(QRect(at, bar));
}

void YSContentViewController::hideNavigationBar()
{
  if (navigationBar_ && navigationBar_->parentWidget()) {
    navigationBar_->hide();
    // Keeps the bar for the next showNavigationBar. Without a parent it belongs to this
    // controller, whose destructor then deletes it.
    navigationBar_->setParent(nullptr);
  }
}

void YSContentViewController::validateNavigationBar()
{
  if (auto* bar = qobject_cast<YSNavigationBarView*>(navigationBar_.data()))
    bar->validate();
  else if (navigationBar_ && navigationBar_->isVisible())
    navigationBar_->update();
}
