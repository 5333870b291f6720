// The navigator of a portfolio tab: the tile browser and the details
// browser in a stack, one shown at a time. It is the one observer of the
// portfolio model and relays each event to the browsers that need it.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "UIPortfolio/PortfolioBrowser.h"
#include "UIPortfolio/PortfolioViews.h"

#include <QPointer>

#include <memory>

class PackageData;
class PortfolioCmdDelegate;
class QStackedWidget;
class YSDoc;

class YSPortfolioNavViewController : public PortfolioNavigator, public PackageDataNotify {
public:
  static constexpr int kTileIndex = 0;
  static constexpr int kDetailsIndex = 1;

  // The tile and details browsers of doc, both talking to delegate.
  static std::unique_ptr<YSPortfolioNavViewController>
  createWithDocument(YSDoc* doc, PortfolioCmdDelegate* delegate);
  YSPortfolioNavViewController(PortfolioCmdDelegate* delegate,
                               std::unique_ptr<PortfolioBrowser> homeView,
                               std::unique_ptr<PortfolioBrowser> detailView);
  ~YSPortfolioNavViewController() override;

  QWidget* view() override;
  KeyboardNavigationRootView* rootView() const { return root_; }
  QStackedWidget* tabView() const { return mTabView_; }
  PortfolioBrowser* homeView() const { return mHomeView_.get(); }
  PortfolioBrowser* detailView() const { return mDetailView_.get(); }

  void ShowTileNav() override;
  void ShowDetailsNav() override;
  bool IsTileNavViewShown() const override;
  bool IsDetailsViewShown() const override;
  bool CanOpenPrev() const override;
  void OpenPrev() override;
  bool CanOpenNext() const override;
  void OpenNext() override;
  void UpdateMenu(int32_t menuType, int32_t menuFrom) override;
  void OnPackageDataChanged() override;
  void onClose() override;

  // Model events.
  void OnCurrentFolderChange() override;
  void OnCurrentOpenNodeChange() override;
  void OnSelectedNodesChange() override;
  void OnThumbnailReady(PackageNode* node) override;
  void OnSortTypeChange() override;
  void OnFolderItemsChanged(PackageNode* folder) override;
  // Controller events.
  void OnLayoutChange() override;
  void OnValidateToolButton() override;
  void OnPackageSchemaChanged() override;
  void OnAttachInfoChanged(PackageNode* node, const std::string& key) override;
  void OnNodePropertyChanged(PackageNode* node) override;

private:
  struct Relay;

  PortfolioBrowser* shown() const;
  void show(int index);
  void registerWithModel();
  void addToWindow();

  PortfolioCmdDelegate* mDelegate_ = nullptr;
  std::unique_ptr<PortfolioBrowser> mHomeView_;
  std::unique_ptr<PortfolioBrowser> mDetailView_;
  QPointer<KeyboardNavigationRootView> root_;
  QStackedWidget* mTabView_ = nullptr;
  // What the model holds: it outlives nothing of ours.
  std::shared_ptr<Relay> relay_;
  PackageData* registeredWith_ = nullptr;
};
