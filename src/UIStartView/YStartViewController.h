// The start tab of every frame: an entry list on the left (Recent, the
// signed-in cloud accounts under a section header, Add location) and one
// page per kind of entry on the right.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "UIFrame/YSViewController.h"
#include "UIStartView/YMouseTrackingTableView.h"
#include "UIStartView/YTableRowViewWithColor.h"

#include <QList>
#include <QPointer>

#include <memory>

class CloudDriveAuthListener;
class CloudDriveManager;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class YRecentMgr;
class YScrollerWithNoBackground;
class YStartAddLocationViewController;
class YStartCloudDriveViewController;
class YStartRecentViewController;
class YViewWithBackgroundColor;

class YStartViewController : public YSViewController, public YMouseTrackingTableViewDelegate {
  Q_OBJECT
public:
  // An entry type is also the index of the page it shows.
  enum EntryType { RecentEntry = 0, CloudDriveEntry = 1, AddLocationEntry = 2, SectionEntry = 3 };
  static constexpr int kRowHeight = 32;
  static constexpr int kSectionRowHeight = 44;

  // recents null: the shared recent lists.
  explicit YStartViewController(YRecentMgr* recents = nullptr, QObject* parent = nullptr);
  ~YStartViewController() override;

  int entryTypeFromRow(int row) const;
  CloudDriveClientPtr cloudDriveClientFromRow(int row) const;
  // -1 when the client is not listed.
  int rowFromCloudDriveClient(const CloudDriveClient* client) const;
  void sortCloudDriveClients();
  void refreshCloudDriveClients();
  // The close button of an account row.
  void cloudDriveEntryCloseBtnClicked(QToolButton* button);

  int numberOfRows() const;
  int heightOfRow(int row) const;
  bool shouldSelectRow(int row) const;
  void selectRow(int row);
  void tableViewSelectionDidChange();
  QString entryText(int row) const;
  QString entryToolTip(int row) const;
  // Null for rows without one.
  QToolButton* closeButtonAtRow(int row) const;
  const YTableRowViewWithColor& rowViewForRow(int row) const;

  void onCloudDriveAuthorized(const CloudDriveClientPtr& client);
  void onCloudDriveUnauthorized(const CloudDriveClientPtr& client);
  void tableViewOnMouseMovedToRow(YMouseTrackingTableView* table, int row, int previousRow,
                                  const QPoint& location) override;

  const QList<CloudDriveClientPtr>& cloudDriveClients() const { return cloudDriveClients_; }
  YViewWithBackgroundColor* leftView() const { return leftView_; }
  YMouseTrackingTableView* entryTableView() const { return entryTableView_; }
  QStackedWidget* entryTabView() const { return entryTabView_; }
  YScrollerWithNoBackground* entryTableViewVScroller() const { return entryTableViewVScroller_; }
  YStartRecentViewController* recentController() const { return recentController_; }
  YStartAddLocationViewController* cloudDriveAddController() const
  {
    return cloudDriveAddController_;
  }
  YStartCloudDriveViewController* cloudDriveController() const { return cloudDriveController_; }
  // The account whose folders the cloud page shows; null for other pages.
  const CloudDriveClientPtr& cloudPageClient() const { return cloudPageClient_; }

  void viewWillAppear() override;

protected:
  QWidget* loadView() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Listener;
  class RowDelegate;
  void buildLists();
  void reloadData();
  QWidget* makeCell(int row);
  void joinNavigation();

  YRecentMgr* recents_;
  bool built_ = false;
  QList<CloudDriveClientPtr> cloudDriveClients_;
  std::shared_ptr<Listener> listener_;
  CloudDriveManager* listenedTo_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QList<YTableRowViewWithColor> rowViews_;
  QList<QToolButton*> closeButtons_;
  YViewWithBackgroundColor* view_ = nullptr;
  YViewWithBackgroundColor* leftView_ = nullptr;
  YMouseTrackingTableView* entryTableView_ = nullptr;
  QStackedWidget* entryTabView_ = nullptr;
  YScrollerWithNoBackground* entryTableViewVScroller_ = nullptr;
  YStartRecentViewController* recentController_ = nullptr;
  YStartCloudDriveViewController* cloudDriveController_ = nullptr;
  YStartAddLocationViewController* cloudDriveAddController_ = nullptr;
  CloudDriveClientPtr cloudPageClient_;
  bool joinedNavigation_ = false;
};
