// The start screen's table of recent files or recent folders: a header row,
// then one 50-point row per shown entry with icon, name, opening time and
// size. Hovering a row shows its pin and its delete button; a click opens
// the entry 0.3 s later, Return or Enter at once.
#pragma once

#include "Recent/YRecentMgr.h"
#include "UIStartView/YMouseTrackingTableView.h"
#include "UIStartView/YTableRowViewWithColor.h"

#include <QHash>
#include <QWidget>

#include <functional>

class CloudDriveClient;
class QPushButton;
class QTimer;

class YRecentItemsViewController : public QWidget,
                                   public YMouseTrackingTableViewDelegate,
                                   public YRecentMgrChangedListener {
  Q_OBJECT
public:
  enum Column { IconColumn, NameColumn, OpenedColumn, SizeColumn, ColumnCount };
  enum Role {
    SecondTextRole = Qt::UserRole + 1,
    // Named images; empty when the part shows none.
    KindImageRole,
    PinImageRole,
    BadgeImageRole,
  };
  static constexpr int kDeleteButtonTag = 10011;
  static constexpr int kRowHeight = 50;
  static constexpr int kDelayedOpenMs = 300;

  // manager null: the shared one.
  explicit YRecentItemsViewController(int64_t recentType, YRecentMgr* manager = nullptr,
                                      QWidget* parent = nullptr);
  ~YRecentItemsViewController() override;

  int64_t recentType() const { return recentType_; }
  YMouseTrackingTableView* tableView() const { return tableView_; }
  QString headerNameLabel() const;
  QString headerOpenedLabel() const;
  QString headerSizeLabel() const;
  static const char* columnIdentifier(int column);

  void pinBtnClicked(int row);
  void floatingDeleteBtnClicked(QPushButton* button);
  void clicked(int row);
  void doubleClicked(int) {}
  void openItemAtRow(int row);
  // Opens the entry if it is still listed; the row it stood in may hold
  // another entry by now.
  void delayOpenItem(const YRecentItemPtr& entry);
  void showFloatingDeleteBtnAtRow(int row);
  void hideFloatingDeleteBtnAtRow(int row);
  // Null when the row has none yet.
  QPushButton* floatingDeleteBtnAtRow(int row) const { return deleteButtons_.value(row); }
  static bool canShowDisplayName(const YRecentItem& entry);

  void reloadData();
  // The entry a row shows; null for the header row or beyond the list.
  YRecentItemPtr entryAtRow(int row) const;
  // withToolTip false: the colours only, as painting needs them.
  YTableRowViewWithColor rowViewForRow(int row, bool withToolTip = true) const;
  bool pinVisibleAtRow(int row) const;

  void tableViewOnMouseMovedToRow(YMouseTrackingTableView* table, int row, int previousRow,
                                  const QPoint& location) override;
  void recentMgr(YRecentMgr* manager, int64_t type) override;

  // A click's open waits kDelayedOpenMs on this single-shot timer (active
  // while it waits), then runs runDelayedOpen; tests run it themselves.
  const QTimer* delayedOpenTimer() const { return openTimer_; }
  // The waiting open now; nothing when none waits.
  void runDelayedOpen();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Model;
  class RowDelegate;
  friend class Model;
  friend class RowDelegate;

  QVariant cellData(int row, int column, int role) const;
  QString toolTipForEntry(const YRecentItem& entry) const;

  int64_t recentType_;
  YRecentMgr& manager_;
  YMouseTrackingTableView* tableView_;
  Model* model_;
  QList<YRecentItemPtr> entries_;
  QHash<int, QPushButton*> deleteButtons_;
  int hoveredRow_ = -1;
  QTimer* openTimer_;
  YRecentItemPtr pendingEntry_;
};
