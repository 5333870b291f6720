// The save-as sheet's plain list of recent folders: the list found when the
// table loads, and the selected folder reported to the delegate.
#pragma once

#include "Recent/YRecentItem.h"

#include <QList>
#include <QWidget>

class QListView;
class QStandardItemModel;
class YRecentFoldersViewController;
class YRecentMgr;

class YRecentFoldersViewDelegate {
public:
  virtual ~YRecentFoldersViewDelegate() = default;
  // entry null: no row is selected.
  virtual void viewControllerDidSelectRecentFolder(YRecentFoldersViewController* controller,
                                                   const YRecentItemPtr& entry) = 0;
};

class YRecentFoldersViewController : public QWidget {
  Q_OBJECT
public:
  enum Role { PathRole = Qt::UserRole + 1 };

  // manager null: the shared one.
  explicit YRecentFoldersViewController(YRecentMgr* manager = nullptr, QWidget* parent = nullptr);

  QListView* tableView() const { return tableView_; }
  YRecentFoldersViewDelegate* delegate() const { return delegate_; }
  // Not owned; the delegate clears itself before it goes.
  void setDelegate(YRecentFoldersViewDelegate* delegate) { delegate_ = delegate; }
  static bool canShowDisplayName(const YRecentItem& entry);
  const QList<YRecentItemPtr>& entries() const { return entries_; }

private:
  void tableViewSelectionDidChange();

  YRecentMgr& manager_;
  QListView* tableView_;
  QStandardItemModel* model_;
  QList<YRecentItemPtr> entries_;
  YRecentFoldersViewDelegate* delegate_ = nullptr;
};
