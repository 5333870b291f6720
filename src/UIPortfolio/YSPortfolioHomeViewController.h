// The tile browser of a portfolio tab: the tool bar row with the second
// file bar, the folder path bar, the first file bar and the tile grid of
// the current folder. It keeps the grid's selection and the model's in
// step both ways and opens what the user picks through the controller.
#pragma once

#include "Document/YSDoc.h"
#include "Items/AttachCollectionController.h"
#include "ToolBar/YSToolBar.h"
#include "UIPortfolio/PortfolioBrowser.h"
#include "UIPortfolio/YSPortofioHomeViewLayout.h"

#include <QItemSelection>
#include <QPointer>

#include <memory>

class AttachCollectionView;
class FileBarView;
class FileBarViewContainer;
class FolderPathView;
class PackageData;
class PortfolioCmdDelegate;
class QLabel;
class YSDoc;
class YSToolButtonView;

// Has two callers: the navigator drives it as a PortfolioBrowser, and the grid calls back through
// AttachCollectionController.
class YSPortfolioHomeViewController : public PortfolioBrowser, public AttachCollectionController {
public:
  static constexpr int kToolBarHeight = 49;
  static constexpr int kFileBarHeight = 32;

  static std::unique_ptr<YSPortfolioHomeViewController>
  createWithDocument(YSDoc* doc, PortfolioCmdDelegate* delegate);
  ~YSPortfolioHomeViewController() override;

  QWidget* view() override { return view_; }
  // Null when the tool bar gave fewer than two items, so callers must check it.
  QWidget* focusButton() override { return homeViewTileBtn_; }
  AttachCollectionView* collectionView() const { return collectionView_; }
  FolderPathView* folderPathView() const { return folderPathView_; }
  FileBarView* filesView() const { return filesView_; }
  FileBarView* filesView2() const { return filesView2_; }
  QLabel* currentFile() const { return currentFile_; }
  QLabel* currentFile2() const { return currentFile2_; }
  QWidget* homeViewDetailBtn() const { return homeViewDetailBtn_; }
  // Null when no folder is set or when its tree has been released.
  PackageNode::Ptr currentFolder() const { return mCurFolder_.lock(); }

  // Refreshes folder, selection and file bars; runs each time the view
  // comes on screen.
  void viewDidAppear();

  void OnCurrentFolderChange() override;
  void OnCurrentOpenNodeChange() override;
  void OnSelectedNodesChange() override;
  void OnThumbnailReady(PackageNode* node) override;
  void OnSortTypeChange() override;
  void OnFolderItemsChanged(PackageNode* folder) override;
  void OnNodePropertyChanged(PackageNode* node) override;
  // The split direction type decides which file bar opens and whether the grid is hidden, so a
  // layout change needs the same refresh as a new open node.
  void OnLayoutChange() override { OnCurrentOpenNodeChange(); }
  void OnValidateToolButton() override;
  void OnAttachInfoChanged(PackageNode* node, const std::string& key) override;
  void UpdateMenu(int32_t menuType, int32_t menuFrom) override;

  bool CanOpenPrev() override;
  void OpenPrev() override;
  bool CanOpenNext() override;
  void OpenNext() override;

  void OnNavDoubleClick(const PackageNode::Ptr& node) override;
  bool validateTileDrop(const PackageNode::Ptr& target, const QDropEvent* event) override;
  bool acceptTileDrop(const PackageNode::Ptr& target, const QDropEvent* event) override;
  // Also false for null and for a node that is not a direct child of the current folder.
  bool IsItemVisible(const PackageNode* node) const;

private:
  YSPortfolioHomeViewController(YSDoc* doc, PortfolioCmdDelegate* delegate);

  PackageData* data() const;
  void reloadGrid();
  void gridSelectionChanged(const QItemSelection& selected);
  void showFileBar(FileBarView* bar, QLabel* name, const PackageNode::Ptr& node);
  void setFileBarHeight(FileBarView* bar, int height);
  void scrollToNode(const PackageNode::Ptr& node);

  QPointer<YSDoc> mDoc_;
  // Not owned, and nothing clears it, so the delegate must outlive this object.
  PortfolioCmdDelegate* mDelegate_ = nullptr;
  // Weak, so that the browser does not keep a folder alive after its tree is gone. Lock it for
  // each use and expect null.
  std::weak_ptr<PackageNode> mCurFolder_;
  // True while the selection is being copied between grid and model; both handlers return at once
  // when it is set, which breaks the loop.
  bool IsSetSelection_ = false;
  bool HasShown_ = false;
  // Kept as members because the constructor passes their addresses on and UpdateMenu() needs
  // toolBar_ again later.
  YSToolBar toolBar_;
  YSToolBar fileBar_;
  YSToolBar fileBar2_;
  // Handed to the grid by address. The destructor body deletes the widgets before members are
  // destroyed, so the grid never outlasts it.
  YSPortofioHomeViewLayout layout_;

  // Deleted by the destructor even when a parent widget holds it. The raw widget pointers below
  // refer to widgets built under it and become invalid with it.
  QPointer<QWidget> view_;
  QWidget* toolbarView_ = nullptr;
  FileBarViewContainer* toolbarRow_ = nullptr;
  FolderPathView* folderPathView_ = nullptr;
  QWidget* pathRow_ = nullptr;
  AttachCollectionView* collectionView_ = nullptr;
  // Sits in the column between path row and grid; opened for split type 2.
  FileBarView* filesView_ = nullptr;
  QLabel* currentFile_ = nullptr;
  YSToolButtonView* prevFile_ = nullptr;
  YSToolButtonView* nextFile_ = nullptr;
  // Sits in the tool bar row; opened for split types 3, 5 and 6, and so still available when the
  // grid is hidden.
  FileBarView* filesView2_ = nullptr;
  QLabel* currentFile2_ = nullptr;
  YSToolButtonView* prevFile2_ = nullptr;
  YSToolButtonView* nextFile2_ = nullptr;
  QWidget* homeViewTileBtn_ = nullptr;
  QWidget* homeViewDetailBtn_ = nullptr;
};
