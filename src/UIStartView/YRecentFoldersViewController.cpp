/*
 * Fills a list with the manager's recent folders once, in the constructor, and reports selection
 * changes to the delegate. Each model row is built from the entry at the same index in entries_,
 * which is how a selected row leads back to its entry. Folders added to the manager later do not
 * appear here.
 */
#include "UIStartView/YRecentFoldersViewController.h"

#include "Recent/YRecentMgr.h"
#include "UIStartView/YRecentDisplay.h"
#include "UIStartView/YSColors.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

YRecentFoldersViewController::YRecentFoldersViewController(YRecentMgr* manager, QWidget* parent)
    : QWidget(parent), manager_(manager ? *manager : YRecentMgr::sharedInstance()),
      tableView_(new QListView(this)), model_(new QStandardItemModel(this))
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tableView_);
  entries_ = manager_.recentFolders();
  // Resolved once for the whole list; the items keep this colour.
  const QColor nameColor = YSColors::startTableFontColor().resolve(this);
  for (const YRecentItemPtr& entry : std::as_const(entries_)) {
    auto* item = new QStandardItem(YRecentImage(QStringLiteral("file_list_folder")),
                                   YRecentDisplayName(*entry));
    item->setData(YRecentDisplayPath(*entry), PathRole);
    item->setToolTip(YRecentDisplayPath(*entry));
    item->setForeground(nameColor);
    item->setEditable(false);
    model_->appendRow(item);
  }
  tableView_->setModel(model_);
  tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
  QPalette palette = tableView_->palette();
  palette.setColor(QPalette::Highlight, YSColors::startTableHighlightColor().resolve(this));
  tableView_->setPalette(palette);
  // Connected after setModel, because setModel gives the view a new selection model.
  connect(tableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &YRecentFoldersViewController::tableViewSelectionDidChange);
}

bool YRecentFoldersViewController::canShowDisplayName(const YRecentItem& entry)
{
  return YRecentCanShowDisplayName(entry);
}

void YRecentFoldersViewController::tableViewSelectionDidChange()
{
  if (!delegate_)
    return;
  const QModelIndexList rows = tableView_->selectionModel()->selectedRows();
  // value() gives a null entry for a row outside the list instead of failing.
  const YRecentItemPtr entry = rows.isEmpty() ? nullptr : entries_.value(rows.first().row());
  delegate_->viewControllerDidSelectRecentFolder(this, entry);
}
