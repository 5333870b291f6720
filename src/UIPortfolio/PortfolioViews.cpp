#include "UIPortfolio/PortfolioViews.h"

#include "Package/PackageData.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Document/YSDoc.h"
#include <QSplitter>

#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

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
    list_ = new QListWidget(root_);
    list_->setObjectName(QStringLiteral("PortfolioNavList"));
    layout->addWidget(list_);
    QObject::connect(list_, &QListWidget::itemClicked, list_,
                     [this](QListWidgetItem* item) { pick(item, false); });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, list_,
                     [this](QListWidgetItem* item) { pick(item, true); });
    ShowTileNav();
  }
  ~ListNavigator() override { delete root_.data(); }

  void attach(const std::shared_ptr<ListNavigator>& self)
  {
    if (PackageData* data = controller_->getPackageData())
      data->RegisterNotify(self);
    refill();
  }

  QWidget* view() override { return root_; }
  void ShowTileNav() override
  {
    details_ = false;
    list_->setViewMode(QListView::IconMode);
  }
  void ShowDetailsNav() override
  {
    details_ = true;
    list_->setViewMode(QListView::ListMode);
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
  void onClose() override { nav_->onClose(); }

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
