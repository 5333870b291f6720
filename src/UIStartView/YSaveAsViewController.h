// The window in which the user picks where a document is saved: this
// computer (the standard save dialog, in the documents folder or a recent
// folder) or a folder of a signed-in cloud account under a typed name;
// an account can be added on the spot. It saves nothing itself: once it
// has closed it hands the choice back to the document.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDrivePathItem.h"
#include "UIStartView/YCloudDriveBrowserController.h"
#include "UIStartView/YRecentFoldersViewController.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class YCloudDriveAddController;
class YRecentMgr;

// The document the sheet hands its choice back to; start-up gives one for
// a document, which may close while the sheet is open.
class YSaveAsHandBack {
public:
  // The document's save path; its last component proposes the cloud name.
  virtual QString getSavePath() const = 0;
  // The standard save dialog, starting in folder.
  virtual void saveAsWithFolderPath(const QString& folder) = 0;
  // existing null: a new file named name in the folder parentPath.
  virtual void saveToCloud(const CloudDriveClientPtr& client, const QString& name,
                           const QList<CloudDrivePathItem>& parentPath,
                           const CloudDriveFileItemPtr& existing, bool saveChanges) = 0;

protected:
  ~YSaveAsHandBack() = default;
};

class YSaveAsViewController : public QDialog,
                              public YRecentFoldersViewDelegate,
                              public YCloudDriveBrowserDelegate {
  Q_OBJECT
public:
  enum EntryType {
    MyComputerEntry = 0,
    CloudDriveEntry = 1,
    AddLocationEntry = 2,
    SectionEntry = 3
  };
  static constexpr int kRowHeight = 32;
  static constexpr int kSectionRowHeight = 44;

  // doc outlives the sheet; recents null: the shared recent lists.
  explicit YSaveAsViewController(YSaveAsHandBack& doc, YRecentMgr* recents = nullptr,
                                 QWidget* parent = nullptr);
  ~YSaveAsViewController() override;

  // Shows the sheet through the modal runner, then hands the choice back.
  static void present(YSaveAsHandBack& doc, QWidget* parent = nullptr);
  // Runs the hand-back chosen while the sheet was open, once.
  void handBack();

  int numberOfRows() const;
  int heightOfRow(int row) const;
  bool shouldSelectRow(int row) const;
  int entryTypeFromRow(int row) const;
  CloudDriveClientPtr cloudDriveClientFromRow(int row) const;
  int rowFromCloudDriveClient(const CloudDriveClient* client) const;
  QString entryText(int row) const;
  QString entryToolTip(int row) const;
  void selectRow(int row);
  // -1 when none.
  int selectedRow() const;
  void refreshCloudDriveClients();
  void sortCloudDriveClients();
  void tableViewSelectionDidChange();
  void updateSaveAsBtnTitle();
  void updateSaveAsBtnState();
  void controlTextDidChange();

  void saveAction();
  void cancelAction();
  void onCloudDriveAuthorized(const CloudDriveClientPtr& client);
  void onCloudDriveUnauthorized(const CloudDriveClientPtr& client);

  void viewControllerDidSelectRecentFolder(YRecentFoldersViewController* controller,
                                           const YRecentItemPtr& entry) override;
  void cloudDriveBrowserDidSelectItem(YCloudDriveBrowserController* browser,
                                      const CloudDriveItemPtr& item) override;
  void cloudDriveBrowserBeginListingFolder(YCloudDriveBrowserController* browser,
                                           const CloudDrivePathItem& folder) override;
  void cloudDriveBrowserEndListingFolder(YCloudDriveBrowserController* browser,
                                         const CloudDrivePathItem& folder,
                                         const CloudDriveErrorPtr& error) override;

  const QList<CloudDriveClientPtr>& cloudDriveClients() const { return cloudDriveClients_; }
  YCloudDriveBrowserController* cloudDriveBrowserController() const { return browser_; }
  YRecentFoldersViewController* recentFoldersController() const { return recentFolders_; }
  YCloudDriveAddController* cloudDriveAddController() const { return addController_; }
  YMouseTrackingTableView* entryTableView() const { return entryTableView_; }
  QStackedWidget* entryTabView() const { return entryTabView_; }
  QLineEdit* cloudDriveSaveAsFileNameField() const { return fileNameField_; }
  QLabel* saveToCloudDriveLabel() const { return saveToCloudDriveLabel_; }
  QPushButton* saveButton() const { return saveButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

  // The file name as saved: trimmed, with ".pdf" unless it ends so (any
  // case); empty when it holds a character no service takes.
  static QString cloudFileName(const QString& typed);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  class Listener;
  // What was chosen, handed back once the sheet has closed.
  struct Choice {
    enum Kind { None, Folder, Cloud } kind = None;
    QString folder;
    CloudDriveClientPtr client;
    QString name;
    QList<CloudDrivePathItem> parentPath;
    CloudDriveFileItemPtr existing;
  };
  void reloadData();
  void unregister();
  void finish(Choice choice);

  YSaveAsHandBack& doc_;
  QList<CloudDriveClientPtr> cloudDriveClients_;
  std::shared_ptr<Listener> listener_;
  CloudDriveManager* listenedTo_ = nullptr;
  Choice choice_;
  bool reloading_ = false;

  QStandardItemModel* model_ = nullptr;
  YMouseTrackingTableView* entryTableView_ = nullptr;
  QStackedWidget* entryTabView_ = nullptr;
  YRecentFoldersViewController* recentFolders_ = nullptr;
  YCloudDriveBrowserController* browser_ = nullptr;
  YCloudDriveAddController* addController_ = nullptr;
  QLabel* saveToRecentFolderLabel_ = nullptr;
  QLabel* saveToCloudDriveLabel_ = nullptr;
  QLabel* cloudDriveSaveAsFileNameLabel_ = nullptr;
  QLineEdit* fileNameField_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};
