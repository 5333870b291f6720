/*
 * Hosts the panel area beside the document: a narrow column of tools and panel buttons, and a
 * stack of pages that the split view's divider uncovers. Button, page and stack holder of a panel
 * share one index, set up in loadPanels and relied on throughout. A click selects the button,
 * switches the page and then moves the divider; didResize brings the button state back into line
 * with the width that results. The page view is told through activatePanel which panel becomes
 * active or inactive. While the root view is shown, a timer keeps the tools validated.
 */
#include "UIPanel/YSPanelViewController.h"

#include "Common/EngineFrame.h"
#include "Common/LifetimeLog.h"
#include "Common/LocalizedString.h"
#include "Common/StartupDeferral.h"
#include "Common/YSHookRegistry.h"
#include "Common/YSStackView.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVImageResources.h"
#include "DVAPI/FrameBridge.h"
#include "Document/YSDoc.h"
#include "Document/YSFrameDocument.h"
#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "PageView/YSPageView.h"
#include "Panel/YSPanelRegistry.h"
#include "ToolBar/YSToolBar.h"
#include "UIDocView/YSDocBodyController.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSSplitView.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIPanel/YSPanelBar.h"
#include "UIPanel/YSPanelBarMenu.h"
#include "UIPanel/YSPanelButton.h"
#include "UIPanel/YSPanelItemController.h"
#include "UIToolbar/YSToolButtonView.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSLayout.h"
#include "UIUtil/YSSeparator.h"

#include <QEvent>
#include <QImage>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Width of the button column, and also the test for an open area: a root view no wider than this
// is closed.
constexpr double kBarWidth = 44;

// Strips the suffix because LoadImage takes the type apart: "info_16.png" and "info_16" both load
// "info_16" as png.
QImage namedImage(const QString& name)
{
  const QString base = name.endsWith(QLatin1String(".png")) ? name.chopped(4) : name;
  return LoadImage(base.toUtf8().constData(), "png");
}

} // namespace

// The parts exist from here on, but the tab bar stays empty until loadView fills it, so a host
// without a loaded view has a bar with no buttons.
YSPanelViewController::YSPanelViewController()
{
  tabTop_ = new YSStackView;
  tabTop_->setOrientation(Qt::Vertical);
  tabTop_->setSpacing(0);
  tabBar_ = new YSPanelBar(kBarWidth);
  tabView_ = new QStackedWidget;
  btnNotice_ = new YSPanelButton(QSizeF(YSLayout::panelBtnWidth(), YSLayout::panelBtnHeight()));
}

YSPanelViewController::~YSPanelViewController()
{
  viewDidDisappear();
  // The window must not keep a child item whose host is gone. After onClose there is nothing left
  // to remove, as windowRef_ is null by then.
  if (windowRef_ && root_)
    windowRef_->removeChildItem(root_);
  // Views never put into the root view have no parent.
  for (QWidget* part : {static_cast<QWidget*>(tabTop_), static_cast<QWidget*>(tabBar_),
                        static_cast<QWidget*>(tabView_), static_cast<QWidget*>(btnNotice_)})
    if (part && !part->parent())
      delete part;
  qCDebug(lcLifetime, "YSPanelViewController is being deallocated");
}

YSStackView* YSPanelViewController::tabTop() const
{
  return tabTop_;
}

YSPanelBar* YSPanelViewController::tabBar() const
{
  return tabBar_;
}

YSPanelButton* YSPanelViewController::btnNotice() const
{
  return btnNotice_;
}

// The body controller is this object's parent. Without one there is no split view or document, and
// methods that need them return early.
YSDocBodyController* YSPanelViewController::body() const
{
  return qobject_cast<YSDocBodyController*>(parent());
}

YSFrameDocument* YSPanelViewController::doc() const
{
  YSDocBodyController* b = body();
  return b ? b->getDoc() : nullptr;
}

bool YSPanelViewController::isPortfolio() const
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  YSFrameDocument* document = doc();
  return registry && document && registry->packageDocOf(document->dvDoc());
}

QWidget* YSPanelViewController::loadView()
{
  // With its size hint ignored and no minimum width, the page stack can be squeezed to nothing,
  // leaving just the button column.
  tabView_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  tabView_->setMinimumWidth(0);

  auto* column = new YSStackView(YSColor::panelBarBackgroundColor());
  column->setOrientation(Qt::Vertical);
  column->setSpacing(0);
  column->setFixedWidth(qRound(kBarWidth));
  column->addView(tabTop_, YSStackView::Top);
  column->addView(tabBar_, YSStackView::Bottom);

  auto* outer = new YSStackView;
  outer->setSpacing(0);
  outer->addView(column, YSStackView::Leading);
  outer->addView(tabView_, YSStackView::Trailing);

  root_ = new KeyboardNavigationRootView;
  root_->setName(QStringLiteral("PanelView"));
  root_->addOnlySubView(outer);
  // Starts from an empty group list; loadPanels then adds the panel buttons in bar order.
  root_->getHandle()->setKeyViewGroups({});
  root_->setMinimumWidth(qRound(kBarWidth));
  // Show and Hide events of the root view start and stop the validation timer, see eventFilter.
  root_->installEventFilter(this);
  connect(tabBar_, &YSPanelBar::contextMenuRequested, this,
          [](const QPoint& at) { popupPanelBarConextMenu(at.x(), at.y()); });
  // Needs root_ and its handle, so it comes after they are set up; the key loop is built last,
  // when the buttons exist.
  loadPanels();
  rebuildKeyLoop();
  return root_;
}

void YSPanelViewController::loadPanels()
{
  YSFrameDocument* document = doc();
  // The button class makes itself checkable; this one is a plain push button. It stays hidden
  // until setNoticeButtonHidden(false).
  btnNotice_->setCheckable(false);
  btnNotice_->setImage(namedImage(QStringLiteral("info_16.png")));
  btnNotice_->setToolTip(LocalizedString::Lookup(QStringLiteral("IDS_HELP_NOTIFICATION_BAR_TOOL")));
  connect(btnNotice_, &QAbstractButton::clicked, this,
          &YSPanelViewController::panelButtonNoticeAction);
  tabTop_->addView(btnNotice_, YSStackView::Top);
  btnNotice_->hide();

  for (const char* name : {"Basic_HandTool", "Basic_SelectTool"})
    if (YSToolButton* tool = YSToolBar::shared().getButtonByName(QString::fromLatin1(name))) {
      auto* view = new YSToolButtonView(tool);
      view->setShowBorder(false);
      tabTop_->addView(view, YSStackView::Top);
    }
  auto* separator = new YSSeparator(false);
  separator->setFixedSize(34, 11);
  tabTop_->addView(separator, YSStackView::Top);

  // Each turn adds one button, one holder and one page, even for a panel whose button starts
  // hidden. Skipping one of them would shift the later indexes and open the wrong panel.
  for (const QString& name : getPanelNames()) {
    auto* button = new YSPanelButton(QSizeF(YSLayout::panelBtnWidth(), YSLayout::panelBtnHeight()));
    button->setImage(getPanelIconByName(name));
    button->setToolTip(getPanelTitleByName(name));
    connect(button, &QAbstractButton::clicked, this, [this, button] { panelButtonAction(button); });
    tabBar_->addButton(button);
    root_->getHandle()->addKeyViewGroupItem(button);

    auto page = std::make_unique<YSPanelItemController>(name, document);
    page->setPanelViewController(this);
    auto* holder = new QWidget;
    tabView_->addWidget(holder);
    pages_.push_back(std::move(page));
    if (!isPanelBarButtonInitVisible(name, false, isPortfolio()))
      button->hide();
  }
  if (!pages_.empty())
    tabBar_->layoutPass();
  // The check may read every page: a launch shows page 1 first.
  StartupDeferral::defer([self = QPointer<YSPanelViewController>(this)] {
    if (self)
      self->updateAttachmentPanelIconWithHint(false);
  });
}

// Asks the document's presenter first, and falls back to the current view of this window when
// there is none.
void YSPanelViewController::panelButtonNoticeAction()
{
  // The document brings its notice back in every window that shows it.
  if (YSDocPresenter* presenter = YSDocPresenter::of(YSDoc::fromFrameDocument(doc())))
    presenter->showNoticeBar(true);
  else if (YSFrameController* frame = YSFrameController::controllerOfWindow(root_->window()))
    if (DocViewControllerProtocol* docView = frame->getCurrentDocViewController())
      docView->showNoticeBar(true);
  btnNotice_->setChecked(false);
}

// The -1 for an unknown name can be passed on: buttonAt answers null for it and selectPage does
// nothing.
int YSPanelViewController::indexOfPanel(const QString& name) const
{
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]->getPanelName() == name)
      return static_cast<int>(i);
  return -1;
}

// The current page of the stack, whether or not the area is open: closing the area leaves it as it
// was.
YSPanelItemController* YSPanelViewController::selectedPage() const
{
  if (!tabView_)
    return nullptr;
  const int index = tabView_->currentIndex();
  return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[index].get() : nullptr;
}

void YSPanelViewController::loadPage(int index)
{
  // The page's view is made when its tab is first shown.
  QWidget* holder = tabView_->widget(index);
  // The layout doubles as the mark of a filled holder, so the view is added once.
  if (holder->layout())
    return;
  // The page asks the hooks for its contents as its view is made.
  YSHookRegistry::windowMade("panel page");
  auto* box = new QVBoxLayout(holder);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(pages_[index]->view());
}

void YSPanelViewController::selectPage(int index)
{
  if (index < 0 || index >= static_cast<int>(pages_.size()))
    return;
  // The stack makes its first holder current by itself, so page 0 can be current before its view
  // exists. It still has to be loaded here.
  if (index == tabView_->currentIndex()) {
    loadPage(index);
    return;
  }
  // Switching pages of the open area hands activation over.
  const bool open = isPanelVisible();
  // activatePanel acts on the current page, so the old one is deactivated before the switch and
  // the new one activated after it. Going from page 0 to 2 in an open area sends "off" for 0, then
  // "on" for 2.
  if (open)
    activatePanel(false);
  loadPage(index);
  tabView_->setCurrentIndex(index);
  if (open) {
    activatePanel(true);
    rebuildKeyLoop();
  }
}

// Judged by the actual width: 44 is closed, 45 is open. No separate flag can drift from what the
// divider shows.
bool YSPanelViewController::isPanelVisible() const
{
  return isViewLoaded() && root_ && root_->width() > kBarWidth;
}

bool YSPanelViewController::isPanelVisibleWithName(const QString& name) const
{
  YSPanelItemController* page = selectedPage();
  return isPanelVisible() && page && page->getPanelName() == name;
}

// Qt toggles the button before it emits clicked, so isChecked() is already the new state: clicking
// the lit button arrives here as off and closes the area.
void YSPanelViewController::panelButtonAction(YSPanelButton* button)
{
  if (button->isChecked()) {
    // Switches the other buttons off, then changes the page before showPanel, which activates
    // whatever page is current. If the area is already open, selectPage does the handover and
    // showPanel returns at once.
    const int index = tabBar_->selectButton(button);
    if (index >= 0)
      selectPage(index);
    showPanel();
    if (YSPanelItemController* page = selectedPage())
      page->resetTooltipInToolbar();
  } else {
    hidePanel();
  }
  root_->getHandle()->makeSubViewFirstResponder(button);
}

void YSPanelViewController::showPanelWithName(const QString& name)
{
  if (!alive())
    return;
  // Buttons are made while the view loads, so the lookup below needs it loaded.
  view();
  const int index = indexOfPanel(name);
  YSPanelButton* button = tabBar_->buttonAt(index);
  if (!button)
    return;
  // Brings back a button hidden from the context menu, and the bar is measured again for it.
  button->show();
  tabBar_->layoutPass();
  tabBar_->selectButtonAt(index);
  selectPage(index);
  showPanel();
  if (YSPanelItemController* page = selectedPage())
    page->resetTooltipInToolbar();
}

// Builds the view and the panel if need be, but neither selects the panel nor opens the area.
// findPanelViewWithName is the variant that builds nothing.
QWidget* YSPanelViewController::getPanelViewWithName(const QString& name)
{
  if (!alive())
    return nullptr;
  view();
  const int index = indexOfPanel(name);
  return index < 0 ? nullptr : pages_[index]->getPanelView();
}

QWidget* YSPanelViewController::findPanelViewWithName(const QString& name) const
{
  const int index = indexOfPanel(name);
  return index < 0 ? nullptr : pages_[index]->findPanelView();
}

YSPanelButton* YSPanelViewController::findPanelButtonWithName(const QString& name) const
{
  return tabBar_ ? tabBar_->buttonAt(indexOfPanel(name)) : nullptr;
}

// Goes by the lit button, not the current page, so the name is empty when no button is on.
QString YSPanelViewController::getCurrentPanel() const
{
  YSPanelButton* selected = tabBar_ ? tabBar_->selectedButton() : nullptr;
  if (!selected)
    return QString();
  const int index = static_cast<int>(tabBar_->buttons().indexOf(selected));
  return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[index]->getPanelName()
                                                               : QString();
}

// Falls back to the preferred width when there is no split view or it reports no position.
double YSPanelViewController::getPanelWidth() const
{
  YSDocBodyController* b = body();
  const std::optional<double> position =
      b && b->splitView() ? b->splitView()->getPositionOfDividerAt(0) : std::nullopt;
  return position.value_or(YSLayout::panelPreferredWidth());
}

void YSPanelViewController::setPanelWidth(double width)
{
  // Widths up to the button column's 44 are refused, so this cannot close the area or store a
  // position at which it would reopen shut.
  if (width <= kBarWidth || !body())
    return;
  dividerPosition_ = width;
  moveDivider(width);
}

void YSPanelViewController::moveDivider(double position)
{
  YSSplitView* split = body() ? body()->splitView() : nullptr;
  if (!split || split->count() < 2)
    return;
  const QList<int> sizes = split->sizes();
  const int total = sizes[0] + sizes[1];
  const int first = qRound(position);
  // Both panes share the old total: sizes 44 and 956 with position 300 become 300 and 700. A
  // position beyond the total leaves 0 for the second pane, never a negative size.
  split->setSizes({first, qMax(0, total - first)});
  didResize();
}

void YSPanelViewController::showPanel()
{
  if (isPanelVisible() || !body())
    return;
  // Without a remembered position, or with one that would leave the area closed, the preferred
  // width is used.
  if (!dividerPosition_ || *dividerPosition_ <= kBarWidth)
    dividerPosition_ = YSLayout::panelPreferredWidth();
  moveDivider(*dividerPosition_);
  activatePanel(true);
  rebuildKeyLoop();
}

void YSPanelViewController::hidePanel()
{
  if (!isPanelVisible() || !body())
    return;
  // Read before the divider moves, so that showPanel can reopen the area at the same width.
  dividerPosition_ = body()->splitView()->getPositionOfDividerAt(0);
  moveDivider(kBarWidth);
  // Callers here switch the button off first, so didResize finds none lit and leaves the
  // deactivation to this line.
  activatePanel(false);
  rebuildKeyLoop();
}

void YSPanelViewController::hidePanels()
{
  if (!alive())
    return;
  // setChecked emits no clicked signal, so panelButtonAction is not entered; hidePanel has to be
  // called explicitly.
  if (YSPanelButton* selected = tabBar_->selectedButton())
    selected->setChecked(false);
  hidePanel();
}

// Matches button and page to the width the area now has: an open area lights the button of its
// current page, a closed one has none lit. moveDivider calls this after each move.
void YSPanelViewController::didResize()
{
  if (!isViewLoaded() || !alive())
    return;
  if (isPanelVisible()) {
    const int index = qMax(0, tabView_->currentIndex());
    selectPage(index);
    // Remembered so that activation follows only the change from no lit button to one; further
    // resizes of an open area do not repeat it.
    YSPanelButton* before = tabBar_->selectedButton();
    tabBar_->selectButtonAt(index);
    if (!before && tabBar_->selectedButton())
      activatePanel(true);
  } else if (YSPanelButton* selected = tabBar_->selectedButton()) {
    selected->setChecked(false);
    activatePanel(false);
  }
}

// Tells the page view about the current page. getPanelView loads that page if it has not been
// loaded yet, and without a page or a page view nothing is sent.
void YSPanelViewController::activatePanel(bool activate)
{
  YSPanelItemController* page = selectedPage();
  YSDocBodyController* b = body();
  YSPageView* pageView = b ? b->getPageView() : nullptr;
  if (!page || !pageView)
    return;
  // Held in a local because constData() points into it and must stay valid during the call.
  const QByteArray name = page->getPanelName().toUtf8();
  pageView->activatePanel(name.constData(), page->getPanelView(), activate);
}

void YSPanelViewController::setNoticeButtonHidden(bool hidden)
{
  if (btnNotice_)
    btnNotice_->setHidden(hidden);
}

bool YSPanelViewController::isNoticeButtonHidden() const
{
  return !btnNotice_ || btnNotice_->isHidden();
}

bool YSPanelViewController::setPanelButtonImage(const QString& name, const QString& image)
{
  YSPanelButton* button = findPanelButtonWithName(name);
  if (!button)
    return false;
  button->setImage(namedImage(image));
  return true;
}

// The engine names the icon for this document, and hint is handed on to it unchanged. Without a
// document or an Attachment button nothing happens.
void YSPanelViewController::updateAttachmentPanelIconWithHint(bool hint)
{
  YSFrameDocument* document = doc();
  if (!document || !findPanelButtonWithName(QStringLiteral("Attachment")))
    return;
  setPanelButtonImage(QStringLiteral("Attachment"),
                      QString::fromLatin1(YuAttachmentPanelIcon(document->engineDoc(), hint)));
}

void YSPanelViewController::onClose()
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  // The set of visible buttons is stored when the last open document closes, so earlier closes do
  // not write it.
  if (registry && registry->numDocs() == 1) {
    // A host whose view never loaded has no buttons: the stored set stays.
    const QList<YSPanelButton*> buttons = tabBar_ ? tabBar_->buttons() : QList<YSPanelButton*>();
    if (!buttons.isEmpty()) {
      QStringList visible;
      const QStringList& names = getPanelNames();
      for (int i = 0; i < names.size() && i < buttons.size(); ++i)
        if (!buttons[i]->isHidden())
          if (!(isPortfolio() && names[i] == QLatin1String("Attachment")))
            visible << names[i];
      saveVisiblePanelBarButtons(visible);
    }
  }
  if (windowRef_ && root_)
    windowRef_->removeChildItem(root_);
  // Cleared so that the destructor does not remove the root a second time.
  windowRef_ = nullptr;
}

void YSPanelViewController::viewDidAppear()
{
  // Stops an earlier timer first, so repeated Show events leave one running.
  viewDidDisappear();
  if (!root_)
    return;
  timer_ = new QTimer(this);
  timer_->setInterval(200);
  connect(timer_, &QTimer::timeout, this, &YSPanelViewController::validateToolbar);
  timer_->start();
  // Looked up at every show, because window() answers for wherever the root view sits now. The
  // check below keeps it from being listed twice.
  windowRef_ = qobject_cast<KeyboardNavigationMainWindow*>(root_->window());
  if (windowRef_ && !windowRef_->childItems().contains(root_))
    windowRef_->addChildItem(root_);
}

// Stops the timer but leaves the root among the window's child items; onClose and the destructor
// take it out. Safe to repeat, as deleting null does nothing.
void YSPanelViewController::viewDidDisappear()
{
  delete timer_;
  timer_ = nullptr;
}

// Runs every 200 ms while the root view is shown. The tools above the bar are checked each time,
// those of the current page only while the area is open.
void YSPanelViewController::validateToolbar()
{
  if (!alive() || !root_)
    return;
  // Enable procedures answer for this window's document during the pass.
  YSFrameController* frame = YSFrameController::controllerOfWindow(root_->window());
  if (frame)
    SetTempActiveDoc(frame);
  for (QWidget* view : tabTop_->views())
    if (auto* tool = qobject_cast<YSToolButtonView*>(view))
      tool->validate();
  if (isPanelVisible())
    if (YSPanelItemController* page = selectedPage())
      page->validateToolbar();
  // Pairs with SetTempActiveDoc above; a return added between the two would leave this window's
  // document as the temporary active one.
  if (frame)
    ClearTempActiveDoc();
}

bool YSPanelViewController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == root_) {
    if (event->type() == QEvent::Show)
      viewDidAppear();
    else if (event->type() == QEvent::Hide)
      viewDidDisappear();
  }
  // The events are only observed here; the base class decides whether they go on.
  return PanelHostProtocol::eventFilter(watched, event);
}

// Checked by methods that can be called from outside before they touch the three parts.
bool YSPanelViewController::alive() const
{
  return tabTop_ && tabBar_ && tabView_;
}

void YSPanelViewController::rebuildKeyLoop()
{
  // Does nothing before loadView has made the root.
  if (root_)
    root_->buildKeyViewLoop();
}

// Registers the factory through which frame code obtains a panel host; each call makes a new one.
void YSInstallPanelViewController()
{
  YSPanelHostHooks::makeHost.install([] { return new YSPanelViewController; });
}
