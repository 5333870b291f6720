// The details browser of a portfolio tab: the current folder's children as
// a table, one column per visible schema field, sorted, selected, opened and
// edited through the tab's controller. It keeps no portfolio data: the
// model and the controller are read each time.
#pragma once

#include "Package/PackageNode.h"
#include "ToolBar/YSToolBar.h"
#include "UIPortfolio/AttachTableModel.h"
#include "UIPortfolio/PortfolioBrowser.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AttachTableView;
class FileBarView;
class FolderPathView;
class PackageData;
class PortfolioCmdDelegate;
class QDropEvent;
class QLabel;
class QHBoxLayout;
class YSDoc;
class YSToolButtonView;
struct SCollectionField;

// Runs one delayed call at a time; a new one replaces the pending one.
class PortfolioDelayedCall {
public:
  virtual ~PortfolioDelayedCall() = default;
  virtual void schedule(int milliseconds, std::function<void()> call) = 0;
  virtual void cancel() = 0;
  virtual bool pending() const = 0;
};

class YSPortfolioDetailViewController : public PortfolioBrowser {
public:
  // The delay between a second click on a selected row and its edit.
  static constexpr int kEditDelayMs = 200;

  static std::unique_ptr<YSPortfolioDetailViewController>
  createWithDocument(YSDoc* doc, PortfolioCmdDelegate* delegate);
  ~YSPortfolioDetailViewController() override;

  QWidget* view() override { return view_; }
  QWidget* focusButton() override { return detailViewDetailBtn_; }

  // Model events.
  void OnCurrentFolderChange() override;
  void OnCurrentOpenNodeChange() override;
  void OnSelectedNodesChange() override;
  void OnThumbnailReady(PackageNode* node) override;
  void OnSortTypeChange() override;
  void OnFolderItemsChanged(PackageNode* folder) override;
  void OnNodePropertyChanged(PackageNode* node) override;
  // Controller events.
  void OnLayoutChange() override;
  void OnValidateToolButton() override;
  void OnPackageSchemaChanged() override;
  void OnAttachInfoChanged(PackageNode* node, const std::string& key) override;
  void UpdateMenu(int32_t menuType, int32_t menuFrom) override;
  void CancelEdit() { CancelEditing(-1); }

  bool CanOpenPrev() override;
  void OpenPrev() override;
  bool CanOpenNext() override;
  void OpenNext() override;

  // From the table.
  void OnNavDoubleClick(int row);
  void OnLeftClickItem(int row, int column);
  void OnBeginEdit(int row, int column);
  // F2: the current cell of a row selected alone.
  void EditCurrentCell();
  // The row menu's selection rule; -1: no row under the pointer.
  void SelectForMenu(int row);
  void WillStartDrag();
  Qt::DropAction ValidateDrop(const QDropEvent* event, int row);
  bool AcceptDrop(const QDropEvent* event, int row);
  // The editor's text when the edit ends.
  void EndEditing(QLineEdit* editor);

  void CancelEditing(int row);
  void RefreshTableView();
  void UpdateTableSort();
  void UpdateTableColumn();
  int GetColumnIndexByColIdentifier(const QString& identifier) const;

  AttachTableView* tableView() const { return tableView_; }
  AttachTableModel* tableModel() const { return model_; }
  bool NeedFitTableSize() const { return needFitTableSize_; }
  bool IsSetSelection() const { return isSetSelection_; }
  QLabel* currentFile() const { return currentFile_; }
  // The cell editor while an edit runs, else null.
  QLineEdit* editor() const { return editor_; }
  void setEditor(QLineEdit* editor) { editor_ = editor; }
  // Height of the file bar: 0 while hidden.
  int fileBarHeight() const;
  PortfolioDelayedCall& editClock() { return *editClock_; }
  void setEditClock(std::unique_ptr<PortfolioDelayedCall> clock);

private:
  YSPortfolioDetailViewController(YSDoc* doc, PortfolioCmdDelegate* delegate);
  void InitializeToolBar(QHBoxLayout* row);
  void InitializeTableView();
  PackageData* data() const;
  PackageNode::Ptr nodeAt(int row) const;
  QString cellText(int row, const QString& identifier) const;
  const SCollectionField* fieldOf(const QString& identifier) const;
  void tableViewSelectionDidChange();
  void sortIndicatorChanged(int column, Qt::SortOrder order);
  void fitColumns();
  void appear();

  QPointer<YSDoc> mDoc;
  PortfolioCmdDelegate* mDelegate = nullptr;
  std::weak_ptr<PackageNode> mCurFolder;
  YSToolBar toolBar_;
  YSToolBar fileBar_;
  QPointer<QWidget> view_;
  QWidget* toolbarView_ = nullptr;
  FileBarView* filesView_ = nullptr;
  FolderPathView* folderPathView_ = nullptr;
  QWidget* pathRow_ = nullptr;
  QLabel* currentFile_ = nullptr;
  YSToolButtonView* prevFile_ = nullptr;
  YSToolButtonView* nextFile_ = nullptr;
  QWidget* detailViewTileBtn_ = nullptr;
  QWidget* detailViewDetailBtn_ = nullptr;
  AttachTableView* tableView_ = nullptr;
  AttachTableModel* model_ = nullptr;
  std::unique_ptr<PortfolioDelayedCall> editClock_;
  QPointer<QLineEdit> editor_;
  bool isSetSelection_ = false;
  bool hasShown_ = false;
  bool isSetSort_ = false;
  bool needFitTableSize_ = false;
  friend class DetailViewEvents;
};
