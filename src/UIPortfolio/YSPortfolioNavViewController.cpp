/*
 * Keeps two browsers in a stack and passes events on to them, some to both and some only to the
 * one on screen. Model events arrive through a shared Relay, so one that comes after the navigator
 * is gone finds a null pointer and stops there. registerWithModel() attaches the relay, and
 * registeredWith_ remembers to which model, until a new tree or onClose() resets it. Showing the
 * root adds it to the window's area cycle, and onClose() takes it out again.
 */
#include "UIPortfolio/YSPortfolioNavViewController.h"

#include "Items/AttachCollectionView.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "Package/PackageData.h"
#include "Package/PackageInfo.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/YSPortfolioDetailViewController.h"
#include "UIPortfolio/YSPortfolioHomeViewController.h"

#include <QApplication>
#include <QPainter>
#include <QStackedWidget>

// Forwards the model's events while the navigator lives.
struct YSPortfolioNavViewController::Relay : PackageDataNotify {
  // Not owned. The navigator's destructor sets it to null, because others may still hold the
  // shared relay at that point.
  YSPortfolioNavViewController* nav = nullptr;

  void OnCurrentFolderChange() override
  {
    if (nav)
      nav->OnCurrentFolderChange();
  }
  void OnCurrentOpenNodeChange() override
  {
    if (nav)
      nav->OnCurrentOpenNodeChange();
  }
  void OnSelectedNodesChange() override
  {
    if (nav)
      nav->OnSelectedNodesChange();
  }
  void OnThumbnailReady(PackageNode* node) override
  {
    if (nav)
      nav->OnThumbnailReady(node);
  }
  void OnSortTypeChange() override
  {
    if (nav)
      nav->OnSortTypeChange();
  }
  void OnNodePropertyChanged(PackageNode* node) override
  {
    if (nav)
      nav->OnNodePropertyChanged(node);
  }
  void OnFolderItemsChanged(PackageNode* folder) override
  {
    if (nav)
      nav->OnFolderItemsChanged(folder);
  }
};

namespace {

// The stack's size is that of the browser it shows: the hidden one (the
// details table under the tiles) must not hold the navigator above a strip.
class ShownPageStack : public QStackedWidget {
public:
  ShownPageStack()
  {
    // The size hints below depend on the current page, so the parent layout must be told to ask
    // for them again when the page changes.
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
  }
  QSize sizeHint() const override
  {
    // An empty stack has no current widget and falls back to the base class.
    return currentWidget() ? currentWidget()->sizeHint() : QStackedWidget::sizeHint();
  }
  QSize minimumSizeHint() const override
  {
    return currentWidget() ? currentWidget()->minimumSizeHint() : QStackedWidget::minimumSizeHint();
  }
};

// The navigator's root: its background follows the appearance, and it
// joins the window's area cycle whenever it comes on screen.
class NavRoot : public KeyboardNavigationRootView {
public:
  std::function<void()> onShow;

protected:
  void showEvent(QShowEvent* event) override
  {
    KeyboardNavigationRootView::showEvent(event);
    if (onShow)
      onShow();
  }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), NavBackgroundColor()); }
};

} // namespace

std::unique_ptr<YSPortfolioNavViewController>
YSPortfolioNavViewController::createWithDocument(YSDoc* doc, PortfolioCmdDelegate* delegate)
{
  return std::make_unique<YSPortfolioNavViewController>(
      delegate, YSPortfolioHomeViewController::createWithDocument(doc, delegate),
      YSPortfolioDetailViewController::createWithDocument(doc, delegate));
}

// Neither browser may be null, as their views go straight into the stack. Any PortfolioBrowser
// will do, not only the two that createWithDocument() makes.
YSPortfolioNavViewController::YSPortfolioNavViewController(
    PortfolioCmdDelegate* delegate, std::unique_ptr<PortfolioBrowser> homeView,
    std::unique_ptr<PortfolioBrowser> detailView)
    : mDelegate_(delegate), mHomeView_(std::move(homeView)), mDetailView_(std::move(detailView)),
      relay_(std::make_shared<Relay>())
{
  relay_->nav = this;
  auto* root = new NavRoot;
  root->onShow = [this] { addToWindow(); };
  root_ = root;
  mTabView_ = new ShownPageStack;
  mTabView_->setObjectName(QStringLiteral("PortfolioNavTabs"));
  root_->addOnlySubView(mTabView_);
  registerWithModel();
  // The order of these two calls must match kTileIndex 0 and kDetailsIndex 1.
  mTabView_->addWidget(mHomeView_->view());
  mTabView_->addWidget(mDetailView_->view());
  mTabView_->setCurrentIndex(kTileIndex);
  root_->setName(QStringLiteral("PortfolioView"));
  root_->setObjectName(QStringLiteral("PortfolioView"));
  // Built last, when both pages are already in the stack.
  root_->buildKeyViewLoop();
}

YSPortfolioNavViewController::~YSPortfolioNavViewController()
{
  relay_->nav = nullptr;
  // The browsers' views go with the root; the browsers forget them first.
  mHomeView_.reset();
  mDetailView_.reset();
  delete root_.data();
}

QWidget* YSPortfolioNavViewController::view()
{
  return root_;
}

// Does nothing for a model that already has the relay. Otherwise it unregisters first, so that a
// model which still holds the relay does not get it twice.
void YSPortfolioNavViewController::registerWithModel()
{
  PackageData* data = mDelegate_ ? mDelegate_->getPackageData() : nullptr;
  if (data && data != registeredWith_) {
    data->UnRegisterNotify(relay_.get());
    data->RegisterNotify(relay_);
    registeredWith_ = data;
  }
}

// The controller loaded a new tree; the old one went with its observers.
void YSPortfolioNavViewController::OnPackageDataChanged()
{
  // Must be cleared first: if the new tree sits in a model at the same address,
  // registerWithModel() would take the relay for registered and skip it.
  registeredWith_ = nullptr;
  registerWithModel();
  OnCurrentFolderChange();
}

// Runs at each show, so the contains() test keeps the root from being added twice. In any other
// kind of window the cast gives null and nothing happens.
void YSPortfolioNavViewController::addToWindow()
{
  auto* window = qobject_cast<KeyboardNavigationMainWindow*>(root_ ? root_->window() : nullptr);
  if (window && !window->childItems().contains(root_.data()))
    window->addChildItem(root_);
}

// Leaves the window's area cycle and stops model events before telling the browsers. They stay
// alive until the destructor runs.
void YSPortfolioNavViewController::onClose()
{
  if (auto* window = qobject_cast<KeyboardNavigationMainWindow*>(root_ ? root_->window() : nullptr))
    window->removeChildItem(root_);
  if (PackageData* data = mDelegate_ ? mDelegate_->getPackageData() : nullptr)
    data->UnRegisterNotify(relay_.get());
  registeredWith_ = nullptr;
  mHomeView_->onClose();
  mDetailView_->onClose();
}

PortfolioBrowser* YSPortfolioNavViewController::shown() const
{
  return mTabView_->currentIndex() != kTileIndex ? mDetailView_.get() : mHomeView_.get();
}

// Asking for the shown browser selects the other for a moment, so that
// the stack reports both changes.
void YSPortfolioNavViewController::show(int index)
{
  // QStackedWidget emits currentChanged only for a real change. Asking for 0 while 0 is current
  // therefore goes 0, 1, 0 and emits twice.
  if (mTabView_->currentIndex() == index)
    mTabView_->setCurrentIndex(index == kTileIndex ? kDetailsIndex : kTileIndex);
  mTabView_->setCurrentIndex(index);
  PortfolioBrowser* browser = index == kTileIndex ? mHomeView_.get() : mDetailView_.get();
  // Split types 5 and 6 hide the grid, so a switch to the tiles has to bring it back. The cast is
  // needed because the constructor accepts other kinds of browser, which are simply passed over.
  if (index == kTileIndex)
    if (auto* home = dynamic_cast<YSPortfolioHomeViewController*>(browser))
      if (AttachCollectionView* grid = home->collectionView(); grid && grid->isHidden())
        grid->show();
  browser->view()->update();
  // The key loop is rebuilt for the page now on screen before the focus moves to one of its
  // buttons.
  root_->buildKeyViewLoop();
  if (QWidget* button = browser->focusButton())
    root_->makeSubViewFirstResponder(button);
}

void YSPortfolioNavViewController::ShowTileNav()
{
  show(kTileIndex);
}
void YSPortfolioNavViewController::ShowDetailsNav()
{
  show(kDetailsIndex);
}

bool YSPortfolioNavViewController::IsTileNavViewShown() const
{
  return mTabView_->currentIndex() == kTileIndex;
}

bool YSPortfolioNavViewController::IsDetailsViewShown() const
{
  return mTabView_->currentIndex() == kDetailsIndex;
}

// Both operands are lvalues of the same type, so the conditional yields a reference and no
// ownership moves.
bool YSPortfolioNavViewController::CanOpenPrev() const
{
  return (IsDetailsViewShown() ? mDetailView_ : mHomeView_)->CanOpenPrev();
}

bool YSPortfolioNavViewController::CanOpenNext() const
{
  return (IsDetailsViewShown() ? mDetailView_ : mHomeView_)->CanOpenNext();
}

// At the first or last member the focus moves on from where it was.
void YSPortfolioNavViewController::OpenPrev()
{
  // Noted before the step, since opening a member may move the focus elsewhere.
  QWidget* focus = QApplication::focusWidget();
  PortfolioBrowser* browser = IsDetailsViewShown() ? mDetailView_.get() : mHomeView_.get();
  browser->OpenPrev();
  // Asked after the step, so the very step that reaches the first member already passes the focus
  // on. OpenNext() does the same at the other end.
  if (!browser->CanOpenPrev() && root_)
    root_->navigationNext(focus);
}

void YSPortfolioNavViewController::OpenNext()
{
  QWidget* focus = QApplication::focusWidget();
  PortfolioBrowser* browser = IsDetailsViewShown() ? mDetailView_.get() : mHomeView_.get();
  browser->OpenNext();
  if (!browser->CanOpenNext() && root_)
    root_->navigationNext(focus);
}

// The origin of the menu picks the browser, not the page on screen: 0 means the tiles, anything
// else the details.
void YSPortfolioNavViewController::UpdateMenu(int32_t menuType, int32_t menuFrom)
{
  if (menuFrom != 0)
    mDetailView_->UpdateMenu(menuType, menuFrom);
  else
    mHomeView_->UpdateMenu(menuType, 0);
}

// Goes to both browsers, hidden or not. The key loop is rebuilt afterwards, since the refresh may
// have changed the widgets in it.
void YSPortfolioNavViewController::OnCurrentFolderChange()
{
  mDetailView_->OnCurrentFolderChange();
  mHomeView_->OnCurrentFolderChange();
  if (root_)
    root_->buildKeyViewLoop();
}

// Only the browser on screen is told; the tile browser re-reads the open node when it is next
// shown. The next two events work the same way.
void YSPortfolioNavViewController::OnCurrentOpenNodeChange()
{
  shown()->OnCurrentOpenNodeChange();
}
void YSPortfolioNavViewController::OnSelectedNodesChange()
{
  shown()->OnSelectedNodesChange();
}
void YSPortfolioNavViewController::OnThumbnailReady(PackageNode* node)
{
  shown()->OnThumbnailReady(node);
}

// Goes to both browsers, so the hidden one is already in the new order when the user switches.
void YSPortfolioNavViewController::OnSortTypeChange()
{
  mHomeView_->OnSortTypeChange();
  mDetailView_->OnSortTypeChange();
}

void YSPortfolioNavViewController::OnFolderItemsChanged(PackageNode* folder)
{
  mHomeView_->OnFolderItemsChanged(folder);
  mDetailView_->OnFolderItemsChanged(folder);
}

void YSPortfolioNavViewController::OnLayoutChange()
{
  mHomeView_->OnLayoutChange();
  mDetailView_->OnLayoutChange();
}

void YSPortfolioNavViewController::OnValidateToolButton()
{
  mHomeView_->OnValidateToolButton();
  mDetailView_->OnValidateToolButton();
}

void YSPortfolioNavViewController::OnPackageSchemaChanged()
{
  mDetailView_->OnPackageSchemaChanged();
}

// The tile browser's own handler ends by refreshing its file bars, so only the details browser
// needs the extra open-node call.
void YSPortfolioNavViewController::OnAttachInfoChanged(PackageNode* node, const std::string& key)
{
  mHomeView_->OnAttachInfoChanged(node, key);
  mDetailView_->OnAttachInfoChanged(node, key);
  mDetailView_->OnCurrentOpenNodeChange();
}

// The details browser refreshes its folder first, and only then handles the node and the open
// member. The tile browser reacts only if the node is the open one.
void YSPortfolioNavViewController::OnNodePropertyChanged(PackageNode* node)
{
  mHomeView_->OnNodePropertyChanged(node);
  mDetailView_->OnCurrentFolderChange();
  mDetailView_->OnNodePropertyChanged(node);
  mDetailView_->OnCurrentOpenNodeChange();
}
