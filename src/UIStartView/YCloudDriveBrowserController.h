// One folder of one signed-in cloud account as a table under a breadcrumb:
// a header row with sort buttons, then the folder's subfolders and files.
// Remembers the folder shown per account, refreshes after an upload into
// the shown folder and tells its owner of selection, opening and download.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDrivePathItem.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YMouseTrackingTableView.h"
#include "UIStartView/YPathControl.h"
#include "UIStartView/YTableRowViewWithColor.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class YCloudDriveBrowserController;
class YViewWithBackgroundColor;

class YCloudDriveBrowserDelegate {
public:
  virtual ~YCloudDriveBrowserDelegate() = default;
  // item null: no item row is selected.
  virtual void cloudDriveBrowserDidSelectItem(YCloudDriveBrowserController* browser,
                                              const CloudDriveItemPtr& item) = 0;
  virtual void cloudDriveBrowserBeginListingFolder(YCloudDriveBrowserController*,
                                                   const CloudDrivePathItem&)
  {}
  virtual void cloudDriveBrowserEndListingFolder(YCloudDriveBrowserController*,
                                                 const CloudDrivePathItem&,
                                                 const CloudDriveErrorPtr&)
  {}
  virtual void cloudDriveBrowserDownloadFile(YCloudDriveBrowserController*,
                                             const CloudDriveFileItemPtr&)
  {}
  virtual void cloudDriveBrowserOpenFile(YCloudDriveBrowserController*,
                                         const CloudDriveFileItemPtr&)
  {}
};

// Holds its browser weakly, so the manager's strong hold on the listener
// outlives a released browser harmlessly.
class YCloudDriveBrowserUploadListener final : public YCloudDriveDocUploadListener {
public:
  explicit YCloudDriveBrowserUploadListener(YCloudDriveBrowserController* browser);
  void onDocUploaded(YSDoc* doc) override;

private:
  QPointer<YCloudDriveBrowserController> browser_;
};

class YCloudDriveBrowserController : public QWidget,
                                     public YPathControlDelegate,
                                     public YMouseTrackingTableViewDelegate {
  Q_OBJECT
public:
  enum SortType { NameAscending, NameDescending, OldestFirst, NewestFirst, Smallest, Largest };
  enum Column { IconColumn, NameColumn, ModifiedColumn, SizeColumn, TrailingSpaceColumn };
  enum Role { SecondTextRole = Qt::UserRole + 1, ImageRole };
  static constexpr int kRowHeight = 50;
  static constexpr int kDownloadButtonTag = 10012;

  explicit YCloudDriveBrowserController(bool showDownloadBtn, QWidget* parent = nullptr);
  ~YCloudDriveBrowserController() override;

  void setCloudDriveClient(const CloudDriveClientPtr& client);
  // path empty: the path remembered for the account, else its root.
  void setCloudDriveClient(const CloudDriveClientPtr& client,
                           const std::optional<QList<CloudDrivePathItem>>& parentPath);
  void addFilterPathExtension(const QString& extension);
  CloudDriveItemPtr selectedItem() const;
  QList<CloudDrivePathItem> parentPath() const { return ancestors_; }
  CloudDriveFileItemPtr findFileItemByName(const QString& name) const;
  void onDismiss();
  void onDocUploaded(YSDoc* doc);

  // Lists folder as level index of the path; a negative index appends it.
  void viewCloudDriveFolder(const CloudDrivePathItem& folder, int index);
  void resetItems(const QList<CloudDriveItemPtr>& items);
  void sortItems();
  void headerNameBtnClicked();
  void headerModifiedBtnClicked();
  void headerSizeBtnClicked();
  void loadFailedRetryBtnClicked();
  // A double click or Return on row.
  void openRow(int row);
  // Alt+Up: the level above the shown folder.
  void goUp();
  void downloadBtnClicked(QPushButton* button);

  // Rows: the header, then one per item.
  int numberOfRows() const { return static_cast<int>(items_.size()) + 1; }
  CloudDriveItemPtr itemAtRow(int row) const;
  void selectRow(int row);
  // Null for rows without one.
  QPushButton* downloadButtonAtRow(int row) const;
  // The image the column button shows for the sort: "" for none.
  QString headerImage(int column) const;
  static QString imageForItem(const CloudDriveItem& item);
  const YTableRowViewWithColor& rowViewForRow(int row) const;

  void onNavigateToPathItem(int index) override;
  void tableViewOnMouseMovedToRow(YMouseTrackingTableView* table, int row, int previousRow,
                                  const QPoint& location) override;

  const CloudDriveClientPtr& cloudDriveClient() const { return client_; }
  bool isListingFolder() const { return isListingFolder_; }
  const CloudDriveErrorPtr& listFolderError() const { return listFolderError_; }
  bool showDownloadBtn() const { return showDownloadBtn_; }
  YCloudDriveBrowserDelegate* delegate() const { return delegate_; }
  // Not owned; the owner clears it before it goes.
  void setDelegate(YCloudDriveBrowserDelegate* delegate) { delegate_ = delegate; }
  int sortType() const { return sortType_; }
  qint64 listFolderCmdNo() const { return listFolderCmdNo_; }
  const QList<CloudDriveItemPtr>& items() const { return items_; }
  const QList<CloudDrivePathItem>& ancestors() const { return ancestors_; }
  const QSet<QString>& filterPathExts() const { return filterPathExts_; }
  const QMap<QString, QList<CloudDrivePathItem>>& cloudDriveParentPathBackup() const
  {
    return backup_;
  }
  YPathControl* pathControl() const { return pathControl_; }
  YMouseTrackingTableView* tableView() const { return tableView_; }
  QWidget* loadFailedPromptView() const { return loadFailedPromptView_; }
  QPushButton* loadFailedRetryBtn() const { return loadFailedRetryBtn_; }
  QProgressBar* loadingProgress() const { return loadingProgress_; }
  QPushButton* headerNameBtn() const { return headerNameBtn_; }
  QPushButton* headerModifiedBtn() const { return headerModifiedBtn_; }
  QPushButton* headerSizeBtn() const { return headerSizeBtn_; }
  const std::shared_ptr<YCloudDriveBrowserUploadListener>& uploadListener() const
  {
    return uploadListener_;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Model;
  class RowDelegate;
  QStringList pathNames(const QList<CloudDrivePathItem>& path) const;
  void reloadData();
  void setListingShown(bool listing, bool failed);
  void showDownloadButton(int row, bool show);
  void updateHeaderImages();

  const bool showDownloadBtn_;
  CloudDriveClientPtr client_;
  qint64 listFolderCmdNo_ = 0;
  std::shared_ptr<YCloudDriveBrowserUploadListener> uploadListener_;
  int sortType_ = NewestFirst;
  bool isListingFolder_ = false;
  YCloudDriveBrowserDelegate* delegate_ = nullptr;
  CloudDriveErrorPtr listFolderError_;
  QList<CloudDriveItemPtr> items_;
  QList<CloudDrivePathItem> ancestors_;
  QSet<QString> filterPathExts_;
  QMap<QString, QList<CloudDrivePathItem>> backup_;
  QMap<int, QPushButton*> downloadButtons_;
  YTableRowViewWithColor headerRowView_;
  YTableRowViewWithColor itemRowView_;
  YTableRowViewWithColor hoverRowView_;
  int hoverRow_ = -1;

  Model* model_ = nullptr;
  YPathControl* pathControl_ = nullptr;
  YMouseTrackingTableView* tableView_ = nullptr;
  YViewWithBackgroundColor* headerView_ = nullptr;
  QPushButton* headerNameBtn_ = nullptr;
  QPushButton* headerModifiedBtn_ = nullptr;
  QPushButton* headerSizeBtn_ = nullptr;
  QProgressBar* loadingProgress_ = nullptr;
  QWidget* loadFailedPromptView_ = nullptr;
  QLabel* loadFailedPromptLabel_ = nullptr;
  QPushButton* loadFailedRetryBtn_ = nullptr;
};
