// The views a portfolio tab places: the navigator, the folder view, the
// preview of a member not shown as a PDF, and the split view's delegate.
// A factory makes them, so fuller views can replace the plain ones.
#pragma once

#include "Package/PackageNode.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class PackageData;
class QSplitter;
class YSDoc;
class YSDocPortfolioViewController;

// The navigator: the members and folders of the current folder.
class PortfolioNavigator {
public:
  virtual ~PortfolioNavigator() = default;
  virtual QWidget* view() = 0;
  virtual void ShowTileNav() = 0;
  virtual void ShowDetailsNav() = 0;
  virtual bool IsTileNavViewShown() const = 0;
  virtual bool IsDetailsViewShown() const = 0;
  virtual void OnLayoutChange() {}
  virtual void OnValidateToolButton() {}
  // The schema's fields changed: columns and menus follow.
  virtual void OnPackageSchemaChanged() {}
  // A node's name or description changed.
  virtual void OnNodePropertyChanged(PackageNode* node) { (void)node; }
  // One of a node's values changed; key: the field's key text.
  virtual void OnAttachInfoChanged(PackageNode* node, const std::string& key)
  {
    (void)node;
    (void)key;
  }
  // The options menu of that kind and view is built again.
  virtual void UpdateMenu(int32_t menuType, int32_t menuFrom)
  {
    (void)menuType;
    (void)menuFrom;
  }
  // The controller loaded a new tree: observe it instead of the old one.
  virtual void OnPackageDataChanged() {}
  virtual void onClose() {}
  virtual bool CanOpenPrev() const { return false; }
  virtual void OpenPrev() {}
  virtual bool CanOpenNext() const { return false; }
  virtual void OpenNext() {}
};

// The split view's sizing rules, asked by the split view's owner.
class PortfolioSplitDelegate {
public:
  virtual ~PortfolioSplitDelegate() = default;
  virtual void splitViewDidResizeSubviews(QSplitter* split) = 0;
  virtual bool shouldAdjustSizeOfSubview(QSplitter* split, int index) const = 0;
  virtual void didLayoutSubviews(QSplitter* split) = 0;
  virtual int minimumDividerPosition(QSplitter* split) const = 0;
};

struct PortfolioViewFactory {
  std::function<std::unique_ptr<PortfolioNavigator>(YSDoc*, YSDocPortfolioViewController*)>
      makeNavigator;
  // The view shown for an opened folder.
  std::function<QWidget*()> makeFolderView;
  // The view of a member not shown as a PDF; portfolio: the member is a
  // portfolio itself.
  std::function<QWidget*(YSDoc*, const PackageNode::Ptr&, bool portfolio,
                         YSDocPortfolioViewController*)>
      makePreview;
  std::function<std::unique_ptr<PortfolioSplitDelegate>(YSDocPortfolioViewController*)>
      makeSplitDelegate;
};

// An empty member leaves the plain view of that kind.
void SetPortfolioViewFactory(PortfolioViewFactory factory);
const PortfolioViewFactory& GetPortfolioViewFactory();
