// The content of a document tab whose document is a portfolio: a split view
// with the navigator and, beside it, the cover, an opened PDF member, the
// preview of another member, the folder view or nothing. It owns the parsed
// collection and the loaded tree, rebuilds the tree after every save of the
// portfolio and answers the tab's document view questions by forwarding
// them to the PDF it shows. Main thread only.
#pragma once

// Complete types for the weak references below.
#include "Document/YSDoc.h"
#include "Notification/YSDocChanges.h"
#include "Package/CYPackageNavMenu.h"
#include "Package/PackageInfo.h"
#include "Package/PackageNode.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIFrame/DocViewControllerProtocol.h"

#include <folvane/types.h>

#include <QPointer>
#include <QSplitter>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class PackageData;
class PortfolioProgress;
class PortfolioNavigator;
class QDropEvent;
class PortfolioSplitDelegate;

// Where members saved to disk went first in this run; later save dialogs
// start there. Empty until a place was chosen.
extern QString gPortfolioChildSavePath;

class YSDocPortfolioViewController : public DocViewControllerProtocol, public PortfolioCmdDelegate {
  Q_OBJECT

public:
  // Initial view types.
  static constexpr int32_t kInitialDetails = 0;
  static constexpr int32_t kInitialTiles = 1;
  static constexpr int32_t kInitialHidden = 2;
  static constexpr int32_t kInitialCustom = 3;
  // Navigator sizes, in points.
  static constexpr int kDetailsHeight = 260;
  static constexpr int kTilesWidth = 286;
  static constexpr int kStripHeight = 49;

  // Nothing is read from the document until the view loads.
  static YSDocPortfolioViewController* createWithDocument(YSDoc* doc);
  ~YSDocPortfolioViewController() override;

  YSDoc* GetDocument() const { return mDoc_; }
  void setDocWithDoc(YSDoc* doc) { mDoc_ = doc; }
  const SPackageInfo* getPackageInfo() override { return &mPackageInfo_; }
  PackageData* getPackageData() const { return mData_.get(); }
  PortfolioNavigator* navigator() const { return nav_.get(); }
  QSplitter* splitView() const { return splitView_; }
  bool disableInitialOpenDoc() const { return disableInitialOpenDoc_; }
  void setDisableInitialOpenDoc(bool value) { disableInitialOpenDoc_ = value; }
  int32_t initialViewType() const { return m_initialViewType_; }
  void setAttachmentLock(bool lock) { m_bAttachmentLock_ = lock; }

  void reloadPackageInfo();
  void LoadPackageData();
  void ReloadPackageItem();
  uint32_t getSelectedPDFAttachCount() const;
  uint32_t getSelectedAttachCount() const;
  const CAttachItem* getSelectedAttachByIndex(uint32_t index) const;
  // A member was saved back into its container: nothing to do.
  void RefreshItemObj(YSDoc*) {}
  void OnPDDocDidChange(DDDoc doc);
  void OnPDDocDidSave(DDDoc doc);
  bool performKeyEquivalent(QKeyEvent* event) override;
  // First and later appearances; the view calls it when it is shown.
  void viewDidAppear();

  // Layout.
  void SetSplitDirectionType(int32_t type, bool flag = false);
  int32_t GetSplitDirectionType() const { return m_splitDirectionType_; }
  void SetInitViewType(int32_t initialViewType);
  void ShowTileNav();
  void ShowDetailsNav();
  void ShowNavigator() { ShowTileNav(); }
  void EnsureNavigatorShown() {}
  bool IsDedicatedNavigation() const;
  bool IsNavigatorShown() const;
  bool IsNavigatorViewShown() const;
  bool IsListViewShown() const { return IsDetailsViewShown(); }
  bool IsDetailsViewShown() const;
  // The split view's sizing rules.
  void splitViewDidResizeSubviews();
  bool shouldAdjustSizeOfSubview(int index) const;
  void splitViewDidLayout();
  int minimumDividerPosition() const;

  // Showing.
  void ShowPackageCover();
  void ShowInitCover();
  void ShowCoverPage();
  bool IsCoverPageShown() const;
  void ShowPDFAttach(YSDoc* member);
  void ShowAttachBrief(const PackageNode::Ptr& node, bool portfolio);
  void ShowFolder(const PackageNode::Ptr& folder);
  void ShowNothing(bool save);
  void ChangeDocument(YSDoc* doc, bool) { ShowPDFAttach(doc); }
  void ShowOtherAttach() {}
  void EnsureOpenedFileSaved();

  // Opening.
  void OnOpenAttachFile(const PackageNode::Ptr& node, bool show, bool collapse);
  void OnOpenSelectedAttachFile(bool show, bool collapse);
  void OpenSelectedAttachFile(bool show, bool collapse);
  void OpenAttachFile(const PackageNode::Ptr& node, bool show, bool collapse);
  void OpenFolder(const PackageNode::Ptr& node);
  bool OpenAttachment(const PackageNode::Ptr& node, bool collapse);
  void OpenAttachment(DabObj fileSpec);
  void SetShowByObj(DabObj fileSpec) { OpenAttachment(fileSpec); }
  bool OpenAttachItem(const PackageNode::Ptr& node, bool collapse, bool mustOpen);
  bool OpenAttachItem(const PackageNode::Ptr& node, bool mustOpen);
  YSDoc* OpenAttachItemOnly(const PackageNode::Ptr& node, bool* portfolio);
  void OpenDefaultDocOnly();
  void OpenDefaultDoc();
  DabObj GetFirstFile() const;
  PackageNode::Ptr defaultNode() const { return mDefaultNode_; }

  // Editing. Names unsafe as file names and clashes with a sibling of the
  // same kind are refused with a note; false when nothing changed.
  bool EditNodeName(const PackageNode::Ptr& node, const QString& newName, bool notify);
  bool EditNodeDescription(const PackageNode::Ptr& node, const QString& description, bool notify);
  bool EditNodeName(const NodePtr& node, const std::string& name, bool notify) override;
  bool EditNodeDescription(const NodePtr& node, const std::string& text, bool notify) override;
  QString GetFieldValue(const PackageNode::Ptr& node, const SCollectionField& field) const;
  // Name and description go through their own edits; other fields re-sort.
  bool SetFieldValue(const NodePtr& node, const SCollectionField& field, const std::string& value,
                     bool notify) override;
  // The dialogs act on exactly one selected node.
  void ShowEditAttachValue(const SCollectionField& field) override;
  void ShowFileProperties() override;
  void ShowPortfolioProperties() override;
  // The collection writers, keeping the parsed collection in step.
  bool UpdateSort(const std::string& key, bool ascending);
  bool UpdateInitialView(int32_t viewType, bool changed);
  // No key bytes: no initial document.
  bool UpdateDefaultDoc(const char* key, int32_t length);
  bool UpdateSchema(const std::vector<SCollectionField>& fields,
                    const std::optional<std::string>& sortKey, bool ascending) override;

  // Moving nodes into another folder by an index drag of the navigator.
  void ParseDragingItems(const QString& text, std::vector<NodePtr>& out) override;
  // The target is a folder that is neither dragged nor already a parent.
  bool ValidateDraging(const NodePtr& target, const QMimeData* drag) override;
  // All or nothing: a name clash in the target moves none.
  bool DoDragingDrop(const NodePtr& target, const QMimeData* drag) override;
  // The navigator's drop: only drags it started itself are taken.
  bool DropDragedItems(const NodePtr& target, const QDropEvent* event);
  bool CanSetParent(const NodePtr& node, const NodePtr& target);
  // The number moved; stops at the first that fails.
  int SetParents(const std::vector<NodePtr>& nodes, const NodePtr& target);

  // Queries and navigation.
  YSFrameDocument* getActiveDoc() const override;
  YSDoc* activeDoc() const;
  YSDoc* attachDoc() const { return mAttachDoc_; }
  DDDoc getOpenedPDDocByPathName(const QString& path) override;
  DocViewControllerProtocol* docViewController() const { return docViewController_; }
  QWidget* folderView() const { return folderView_; }
  QWidget* previewView() const { return previewView_; }
  bool CanOpenPrev() const;
  void OpenPrev();
  bool CanOpenNext() const;
  void OpenNext();
  bool HasWelcomePage() const { return false; }
  bool IsWelcomePageShown() const { return false; }
  void ShowWelcomePage() {}
  void ToggleFullScreen();
  void DelayedActivateDoc(YSDoc* doc);

  // The document view questions of the tab.
  YSFrameDocument* getDoc() const override;
  YSTabViewItem* getTabViewItem() const override { return tabViewItem_; }
  void setTabViewItemWithItem(YSTabViewItem* item) override;
  QWidget* getWindow() const override;
  void onClose() override;
  bool isPanelShown() const override;
  void setPanelShownWithShow(bool show) override;
  bool isPanelVisibleWithName(const QString& name) const override;
  void showPanelWithName(const QString& name, bool show) override;
  QWidget* getPanelViewWithName(const QString& name) override;
  QWidget* findPanelViewWithName(const QString& name) const override;
  void hidePanels() override;
  void clearPanels() override;
  void clearPanelWithName(const QString& name) override;
  bool isFormatPanelShown() const override;
  void showFormatPanel(QWidget* panel) override;
  void hideFormatPanel() override;
  void showArrangeToolView(bool show, bool selected, bool manualHideFormatBar) override;
  bool isRulesVisible() const override;
  void setRulesVisibleWithShow(bool show) override;
  PanelHostProtocol* getPanelViewController() const override;
  YSContentViewController* getContentViewController() const override;
  YSPageView* getPageView() const override;
  QWidget* getPanelView() const override;
  QString getCurrentPanel() const override;
  void enterFullScreen() override;
  void exitFullScreen() override;
  void setSelectedMainSegment(qint64 segment) override { selectedMainSegmentIndex_ = segment; }
  qint64 getSelectedMainSegment() const override { return selectedMainSegmentIndex_; }
  QSplitter* getSplitView() const override;
  void showNoticeText(const QString& text) override;
  void addNoticeButton(YSToolButton* button, bool small) override;
  void showNoticeBar(bool show) override;
  void clearNoticeButtons() override;
  void validateNoticeButtons(qint64 segment) override;

  // The command delegate: what the navigator, its tool bars and its menus
  // ask of the tab and send to it.
  PackageData* getPackageData() override { return mData_.get(); }
  bool IsNavigatorShown() override { return std::as_const(*this).IsNavigatorShown(); }
  bool IsDedicatedNavigation() override { return std::as_const(*this).IsDedicatedNavigation(); }
  bool IsNavigatorViewShown() override { return std::as_const(*this).IsNavigatorViewShown(); }
  bool IsListViewShown() override { return std::as_const(*this).IsListViewShown(); }
  bool IsDetailsViewShown() override { return std::as_const(*this).IsDetailsViewShown(); }
  bool IsCoverPageShown() override { return std::as_const(*this).IsCoverPageShown(); }
  bool CanOpenPrev() override { return std::as_const(*this).CanOpenPrev(); }
  bool CanOpenNext() override { return std::as_const(*this).CanOpenNext(); }
  int32_t GetSplitDirectionType() override { return m_splitDirectionType_; }
  uint64_t GetContextMenuFlags(int32_t menuType) override;
  _t_DVMenu GetMenu(int32_t menuType, int32_t menuFrom) override;
  void UpdateMenu(int32_t menuType, int32_t menuFrom) override;
  bool HasPermToCreateAnnot() override;
  bool CanEditPortfolio() override;
  std::string GetSortType() override;
  bool GetSortAscend() override;
  void SetSort(const std::string& key, bool ascending, bool write) override;
  void ReloadNavSetting(bool reapply, bool open) override;
  void SelectAll() override;
  void DeSelectAll() override;

  // Adding, creating folders and deleting. A name met twice in one folder
  // is asked about with the replace question; its state (PortfolioReplace.h)
  // lives for one command.
  void AddFileOrDirectory(const QString& path, bool isFolder,
                          std::optional<int32_t> dropIndex) override;
  void AddFiles(QObject* sender) override;
  void AddExistFolder(QObject* sender) override;
  void CreateFolder() override;
  void DeleteSelectedItems() override;
  // Files into target (the current folder when null) as one undo step.
  void AddAttachments(const DUPathName* paths, uint16_t count, const PackageNode::Ptr& target);
  // Members embedded from files go into added when given; false when the
  // command stopped early or nothing could change.
  bool DoAddFiles(const DUPathName* paths, uint16_t count, std::vector<CAttachItem*>* added,
                  const PackageNode::Ptr& target);
  // A folder from disk with its files and subfolders; links and entries
  // whose names begin with "." are left out.
  void AddFolderToPortfolio(const PackageNode::Ptr& parent, const QString& path,
                            PortfolioProgress* progress, int32_t* state);
  // The files adding the folder will visit.
  static int32_t GetFolderSubFilesCount(const QString& path);
  // Whether an item named name may go under parent; an item in the way is
  // removed when the user agrees. wasOpened: it was the opened member.
  bool IfExistTheNameChildReplace(const PackageNode::Ptr& parent, const QString& name,
                                  bool isFolder, int32_t* state, bool* wasOpened);
  // The new folder's name, asked with a proposal; none when cancelled.
  using FolderNameProc = std::function<std::optional<QString>(const QString& proposed)>;
  void setFolderNameProc(FolderNameProc proc) { folderNameProc_ = std::move(proc); }

  // Saving members and folders to disk. dest is a folder path ending in
  // "/"; names from the document become single path components in it.
  void SaveSelectedItems() override;
  bool SaveAttachmentToFileSys(const PackageNode::Ptr& node, const QString& dest, int32_t* state);
  bool SaveFolderToFileSys(const PackageNode::Ptr& node, const QString& dest, int32_t* state);

protected:
  QWidget* loadView() override;

private:
  explicit YSDocPortfolioViewController(YSDoc* doc);

  void registerNotifications(bool on);
  // The closing steps; writeBack saves a modified shown member first when
  // no close prompt asked about it.
  void closeTab(bool writeBack);
  // Items of menus still open then act on nothing.
  void clearMenus();
  void enumerateInto(PackageData& data);
  void SetShowTypeFromSplitDirection();
  // The type after a tile or details command, by current type.
  void moveToFamily(const int32_t (&next)[7]);
  void placeContent(QWidget* view);
  void PreRemoveActiveView();
  void RemoveActiveView();
  void LayoutDocView();
  void setDivider(int position);
  bool splitIsVertical() const;
  int navigatorExtent(bool vertical) const;

  QPointer<YSDoc> mDoc_;
  SPackageInfo mPackageInfo_;
  std::unique_ptr<PackageData> mData_;
  // What the tree holds as its command delegate: this controller.
  std::shared_ptr<PortfolioCmdDelegate> selfDelegate_;
  // The navigator's context and options menus, by view.
  CYPackageNavMenu mMenuInfoTileRButton_;
  CYPackageNavMenu mMenuInfoTileOption_;
  CYPackageNavMenu mMenuInfoDetailRButton_;
  CYPackageNavMenu mMenuInfoDetailOption_;
  std::unique_ptr<PortfolioNavigator> nav_;
  QPointer<QSplitter> splitView_;
  std::unique_ptr<PortfolioSplitDelegate> mSplitViewDelegate15_;
  QPointer<DocViewControllerProtocol> docViewController_;
  // The cover's controller is this tab's own; a member's is its document's.
  bool ownsDocViewController_ = false;
  QPointer<YSDoc> mAttachDoc_;
  QPointer<QWidget> previewView_;
  QPointer<QWidget> folderView_;
  YSTabViewItem* tabViewItem_ = nullptr;
  PackageNode::Ptr mDefaultNode_;
  QPointer<YSDoc> mDefaultDoc_;
  int32_t m_initialViewType_ = -1;
  int32_t m_splitDirectionType_ = 0;
  bool m_setInitialView_ = false;
  bool mHasShown_ = false;
  bool closed_ = false;
  bool m_bAttachmentLock_ = false;
  DDDoc m_docMakingThumbnail_ = nullptr;
  bool disableInitialOpenDoc_ = false;
  YSDocChangeSubscription changes_;
  qint64 selectedMainSegmentIndex_ = -1;
  FolderNameProc folderNameProc_;
  // Set while members are added from files: what replacing removed, so
  // that undoing the add brings it back.
  std::vector<CAttachItem*>* replacedAttaches_ = nullptr;
  std::vector<CFolderItem*>* replacedFolders_ = nullptr;
  // Set while a save command writes several items.
  PortfolioProgress* saveProgress_ = nullptr;
};
