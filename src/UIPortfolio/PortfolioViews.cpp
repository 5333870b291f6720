#include "UIPortfolio/PortfolioViews.h"

#include "Package/PackageData.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Document/YSDoc.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuPopUp.h"
#include "Package/Bars/PackageToolBar.h"
#include "ToolBar/YSToolBar.h"
#include "UIToolbar/YSToolButtonView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The plain navigator: the current folder's items, as tiles or as a list.
class ListNavigator final : public PortfolioNavigator, public PackageDataNotify {
public:
  explicit ListNavigator(YSDocPortfolioViewController* controller) : controller_(controller)
  {
    root_ = new QWidget;
    root_->setObjectName(QStringLiteral("PortfolioView"));
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(root_);
    bar->setObjectName(QStringLiteral("PortfolioToolBar"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(2, 2, 2, 2);
    InitPackageToolBar(&toolBar_, buttons, controller->GetDocument(), controller, menuFrom());
    buttons->addStretch(1);
    auto* prev = new YSToolButtonView(nullptr, bar);
    auto* next = new YSToolButtonView(nullptr, bar);
    buttons->addWidget(prev);
    buttons->addWidget(next);
    // The previous-member button goes into the second view.
    InitPackageFileBar(&fileBar_, next, prev, controller);
    layout->addWidget(bar);
    list_ = new QListWidget(root_);
    list_->setObjectName(QStringLiteral("PortfolioNavList"));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(list_);
    QObject::connect(list_, &QWidget::customContextMenuRequested, list_,
                     [this](const QPoint& at) { popUpMenu(at); });
    QObject::connect(list_, &QListWidget::itemClicked, list_,
                     [this](QListWidgetItem* item) { pick(item, false); });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, list_,
                     [this](QListWidgetItem* item) { pick(item, true); });
    ShowTileNav();
  }
  ~ListNavigator() override { delete root_.data(); }

  // Observes the controller's current tree, once, and shows it.
  void attach(const std::shared_ptr<ListNavigator>& self)
  {
    if (PackageData* data = controller_ ? controller_->getPackageData() : nullptr) {
      data->UnRegisterNotify(this);
      data->RegisterNotify(self);
    }
    refill();
  }

  QWidget* view() override { return root_; }
  void ShowTileNav() override
  {
    details_ = false;
    list_->setViewMode(QListView::IconMode);
    UpdateMenu(kContextMenuOption, menuFrom());
  }
  void ShowDetailsNav() override
  {
    details_ = true;
    list_->setViewMode(QListView::ListMode);
    UpdateMenu(kContextMenuOption, menuFrom());
  }
  void OnValidateToolButton() override
  {
    for (YSToolButtonView* view : root_->findChildren<YSToolButtonView*>())
      view->validate();
  }
  // One tool bar serves both views: it carries the options menu of the
  // view shown.
  void UpdateMenu(int32_t menuType, int32_t from) override
  {
    if (controller_ && menuType == kContextMenuOption && from == menuFrom())
      UpdatePackageOptionMenu(&toolBar_, controller_, menuFrom());
  }
  bool IsTileNavViewShown() const override { return !details_; }
  bool IsDetailsViewShown() const override { return details_; }
  void onClose() override
  {
    if (PackageData* data = controller_ ? controller_->getPackageData() : nullptr)
      data->UnRegisterNotify(this);
  }

  void OnCurrentFolderChange() override { refill(); }
  void OnFolderItemsChanged(PackageNode*) override { refill(); }
  void OnSortTypeChange() override { refill(); }
  void OnNodePropertyChanged(PackageNode*) override { refill(); }

private:
  void refill()
  {
    list_->clear();
    shown_.clear();
    PackageData* data = controller_ ? controller_->getPackageData() : nullptr;
    const PackageNode::Ptr folder = data ? data->GetCurrentFolder() : nullptr;
    const PackageNode::Ptr from = folder ? folder : (data ? data->RootNode() : nullptr);
    if (!from)
      return;
    for (const PackageNode::Ptr& node : from->GetChildren()) {
      list_->addItem(new QListWidgetItem(node->GetTypeIcon(), node->GetName()));
      shown_.push_back(node);
    }
  }
  ContextMenuFrom menuFrom() const
  {
    return details_ ? kContextMenuFromDetail : kContextMenuFromTile;
  }

  // A right click on an item not selected selects it alone, one beside the
  // items clears the selection; the menu then reads the selection.
  void popUpMenu(const QPoint& at)
  {
    PackageData* data = controller_ ? controller_->getPackageData() : nullptr;
    if (!data)
      return;
    QListWidgetItem* item = list_->itemAt(at);
    const int row = item ? list_->row(item) : -1;
    if (row >= 0 && size_t(row) < shown_.size()) {
      std::vector<PackageNode::Ptr> selected;
      data->GetSelectedNodes(selected);
      const PackageNode::Ptr& node = shown_[size_t(row)];
      if (std::find(selected.begin(), selected.end(), node) == selected.end())
        data->SetSelectedNodes({node});
    } else {
      data->DeSelectAll();
    }
    _t_DVMenu menu = controller_->GetMenu(kContextMenuRButton, menuFrom());
    if (!menu)
      return;
    const QPoint global = list_->viewport()->mapToGlobal(at);
    DVMenuDoPopUp(menu, int16_t(global.x()), int16_t(global.y()), 0, 0);
    DVMenuRelease(menu);
  }
  void pick(QListWidgetItem* item, bool twice)
  {
    const int row = list_->row(item);
    PackageData* data = controller_ ? controller_->getPackageData() : nullptr;
    if (!data || row < 0 || size_t(row) >= shown_.size())
      return;
    const PackageNode::Ptr node = shown_[size_t(row)];
    if (twice) {
      controller_->OnOpenAttachFile(node, false, true);
      return;
    }
    data->SetSelectedNodes({node});
    controller_->OnOpenSelectedAttachFile(true, false);
  }

  QPointer<YSDocPortfolioViewController> controller_;
  QPointer<QWidget> root_;
  QListWidget* list_ = nullptr;
  YSToolBar toolBar_;
  YSToolBar fileBar_;
  std::vector<PackageNode::Ptr> shown_;
  bool details_ = false;
};

// Holds the observer the tree keeps a shared reference to.
class SharedNavigator final : public PortfolioNavigator {
public:
  explicit SharedNavigator(YSDocPortfolioViewController* controller)
      : nav_(std::make_shared<ListNavigator>(controller))
  {
    nav_->attach(nav_);
  }
  ~SharedNavigator() override { nav_->onClose(); }
  QWidget* view() override { return nav_->view(); }
  void ShowTileNav() override { nav_->ShowTileNav(); }
  void ShowDetailsNav() override { nav_->ShowDetailsNav(); }
  bool IsTileNavViewShown() const override { return nav_->IsTileNavViewShown(); }
  bool IsDetailsViewShown() const override { return nav_->IsDetailsViewShown(); }
  void OnValidateToolButton() override { nav_->OnValidateToolButton(); }
  void UpdateMenu(int32_t menuType, int32_t menuFrom) override
  {
    nav_->UpdateMenu(menuType, menuFrom);
  }
  // The old tree went with its observers.
  void OnPackageDataChanged() override { nav_->attach(nav_); }
  void onClose() override { nav_->onClose(); }
  void OnNodePropertyChanged(PackageNode* node) override { nav_->OnNodePropertyChanged(node); }

private:
  std::shared_ptr<ListNavigator> nav_;
};

// The controller answers the sizing rules itself.
class ControllerSplitDelegate final : public PortfolioSplitDelegate {
public:
  explicit ControllerSplitDelegate(YSDocPortfolioViewController* controller)
      : controller_(controller)
  {}
  void splitViewDidResizeSubviews(QSplitter*) override
  {
    if (controller_)
      controller_->splitViewDidResizeSubviews();
  }
  bool shouldAdjustSizeOfSubview(QSplitter*, int index) const override
  {
    return !controller_ || controller_->shouldAdjustSizeOfSubview(index);
  }
  void didLayoutSubviews(QSplitter*) override
  {
    if (controller_)
      controller_->splitViewDidLayout();
  }
  int minimumDividerPosition(QSplitter*) const override
  {
    return controller_ ? controller_->minimumDividerPosition() : 0;
  }

private:
  QPointer<YSDocPortfolioViewController> controller_;
};

QWidget* plainPreview(const PackageNode::Ptr& node)
{
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("PortfolioPreview"));
  auto* layout = new QVBoxLayout(view);
  auto* icon = new QLabel(view);
  if (node)
    icon->setPixmap(node->GetTypeIcon().pixmap(64, 64));
  icon->setAlignment(Qt::AlignCenter);
  auto* name = new QLabel(node ? node->GetName() : QString(), view);
  name->setObjectName(QStringLiteral("PortfolioPreviewName"));
  name->setAlignment(Qt::AlignCenter);
  layout->addStretch();
  layout->addWidget(icon);
  layout->addWidget(name);
  layout->addStretch();
  return view;
}

PortfolioViewFactory& factory()
{
  static PortfolioViewFactory views;
  return views;
}

PortfolioViewFactory withPlainViews(PortfolioViewFactory views)
{
  if (!views.makeNavigator)
    views.makeNavigator = [](YSDoc*, YSDocPortfolioViewController* controller) {
      return std::unique_ptr<PortfolioNavigator>(new SharedNavigator(controller));
    };
  if (!views.makeFolderView)
    views.makeFolderView = [] {
      auto* view = new QWidget;
      view->setObjectName(QStringLiteral("PortfolioFolderView"));
      return view;
    };
  if (!views.makePreview)
    views.makePreview = [](YSDoc*, const PackageNode::Ptr& node, bool,
                           YSDocPortfolioViewController*) { return plainPreview(node); };
  if (!views.makeSplitDelegate)
    views.makeSplitDelegate = [](YSDocPortfolioViewController* controller) {
      return std::unique_ptr<PortfolioSplitDelegate>(new ControllerSplitDelegate(controller));
    };
  return views;
}

} // namespace

void SetPortfolioViewFactory(PortfolioViewFactory views)
{
  factory() = withPlainViews(std::move(views));
}

const PortfolioViewFactory& GetPortfolioViewFactory()
{
  PortfolioViewFactory& views = factory();
  if (!views.makeNavigator)
    views = withPlainViews({});
  return views;
}
