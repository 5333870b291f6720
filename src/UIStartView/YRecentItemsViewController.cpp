/*
 * Shows one kind of recent entry, files or folders, in a table, and opens, pins or removes entries
 * from there. Row 0 is a header drawn as a table row, so entry i sits at row i + 1. reloadData
 * fetches the list into entries_, and Model and RowDelegate read it through cellData and
 * rowViewForRow. A click stores the entry in pendingEntry_ and opens it when openTimer_ fires;
 * gOpening blocks further clicks meanwhile. The row under the pointer, hoveredRow_, gets a delete
 * button, a pin and its own background.
 */
#include "UIStartView/YRecentItemsViewController.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "Common/LocalizedString.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YFileListUtils.h"
#include "UIStartView/YRecentDisplay.h"
#include "UIStartView/YRecentOpenProcs.h"
#include "UIStartView/YSColors.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One open waits at a time, whichever table was clicked.
bool gOpening = false;

// Empty for a drive type other than these three; the delegate then draws no badge.
QString badgeOf(const YRecentItem& entry)
{
  const QString cloud = entry.cloudURL().cloudDrive();
  if (cloud == kCloudDriveTypeGoogle)
    return QStringLiteral("recent_file_googledrive");
  if (cloud == kCloudDriveTypeDropbox)
    return QStringLiteral("recent_file_dropbox");
  if (cloud == kCloudDriveTypeOneDrive)
    return QStringLiteral("recent_file_onedrive");
  return QString();
}

// Today's entries show a time, others a date. The day is compared when the cell is read, so the
// text can change after midnight without a reload.
QString openedText(const QDateTime& time)
{
  const QLocale locale;
  if (time.date() == QDate::currentDate())
    return locale.toString(time.time(), QLocale::ShortFormat);
  return YFileListUtils::mediumDateString(time.date(), locale);
}

// A path component after the text, without a separator after a line break.
void appendComponent(QString& text, const QString& component)
{
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('/')))
    text += QLatin1Char('/');
  text += component;
}

} // namespace

// Keeps no copy of the entries: the row count and cells come straight from the owner's entries_,
// so the model has to be reset whenever that list is replaced.
class YRecentItemsViewController::Model final : public QAbstractTableModel {
public:
  explicit Model(YRecentItemsViewController* owner) : QAbstractTableModel(owner), owner_(owner) {}
  int rowCount(const QModelIndex& parent) const override
  {
    return parent.isValid() ? 0 : int(owner_->entries_.size()) + 1;
  }
  int columnCount(const QModelIndex& parent) const override
  {
    return parent.isValid() ? 0 : ColumnCount;
  }
  QVariant data(const QModelIndex& index, int role) const override
  {
    return owner_->cellData(index.row(), index.column(), role);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override
  {
    // The header row is a group row: it cannot be selected.
    return index.row() == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }
  // A reset also clears the view's selection and current row, so neither survives a reload.
  void reset()
  {
    beginResetModel();
    endResetModel();
  }

private:
  YRecentItemsViewController* owner_;
};

class YRecentItemsViewController::RowDelegate final : public QStyledItemDelegate {
public:
  explicit RowDelegate(YRecentItemsViewController* owner)
      : QStyledItemDelegate(owner), owner_(owner)
  {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override
  {
    const QWidget* table = owner_->tableView_;
    const int row = index.row();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    // The tooltip is left out because painting does not need it and building it may take a cloud
    // client lookup. When drawRect returns false, the base class paints with an empty index, which
    // gives the style's background without cell text.
    if (!owner_->rowViewForRow(row, false).drawRect(*painter, option.rect, selected, table))
      QStyledItemDelegate::paint(painter, option, QModelIndex());
    const QRect cell = option.rect.adjusted(8, 0, -8, 0);
    const auto color = [&](const QVariant& v) { return v.value<QColor>(); };
    if (index.column() == IconColumn && row > 0) {
      // In a cell 64 wide starting at 0, the pin covers 8 to 24 and the kind icon 30 to 62. The
      // pin's place stays free when there is none, so the icons line up.
      QRect slot(cell.left(), cell.center().y() - 8, 16, 16);
      const QString pin = index.data(PinImageRole).toString();
      if (!pin.isEmpty())
        YRecentImage(pin).paint(painter, slot);
      slot.translate(22, -8);
      slot.setSize(QSize(32, 32));
      YRecentImage(index.data(KindImageRole).toString()).paint(painter, slot);
    } else if (index.column() == NameColumn && row > 0) {
      const QString second = index.data(SecondTextRole).toString();
      QRect text = cell;
      text.setBottom(cell.center().y());
      painter->setPen(color(index.data(Qt::ForegroundRole)));
      painter->drawText(
          text, Qt::AlignLeft | Qt::AlignBottom,
          option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, text.width()));
      // The same half-height rectangle moves below the centre, leaving a small gap between the two
      // lines.
      text.moveTop(cell.center().y() + 2);
      painter->setPen(color(owner_->cellData(row, SizeColumn, Qt::ForegroundRole)));
      painter->drawText(text, Qt::AlignLeft | Qt::AlignTop,
                        option.fontMetrics.elidedText(second, Qt::ElideMiddle, text.width()));
      const QString badge = index.data(BadgeImageRole).toString();
      if (!badge.isEmpty())
        YRecentImage(badge).paint(painter, QRect(cell.right() - 16, cell.top() + 4, 16, 16));
    } else {
      painter->setPen(color(index.data(Qt::ForegroundRole)));
      painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
  {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
  }

private:
  YRecentItemsViewController* owner_;
};

// A null manager means the shared one. The manager is held by reference and must outlive the
// widget, whose destructor still calls it.
YRecentItemsViewController::YRecentItemsViewController(int64_t recentType, YRecentMgr* manager,
                                                       QWidget* parent)
    : QWidget(parent), recentType_(recentType),
      manager_(manager ? *manager : YRecentMgr::sharedInstance()),
      tableView_(new YMouseTrackingTableView(this)), model_(new Model(this)),
      openTimer_(new QTimer(this))
{
  openTimer_->setSingleShot(true);
  openTimer_->setInterval(kDelayedOpenMs);
  connect(openTimer_, &QTimer::timeout, this, &YRecentItemsViewController::runDelayedOpen);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, YSColors::startTabBackgroundColor().resolve(this));
  palette.setColor(QPalette::Base, YSColors::startTabBackgroundColor().resolve(this));
  setPalette(palette);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tableView_);

  tableView_->setModel(model_);
  tableView_->setItemDelegate(new RowDelegate(this));
  tableView_->setPalette(palette);
  tableView_->horizontalHeader()->hide();
  tableView_->verticalHeader()->hide();
  tableView_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tableView_->horizontalHeader()->setStretchLastSection(false);
  // Column settings come after setModel, because the header has no sections before that.
  tableView_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
  tableView_->setColumnWidth(IconColumn, 64);
  tableView_->setColumnWidth(OpenedColumn, 120);
  tableView_->setColumnWidth(SizeColumn, 90);
  tableView_->setShowGrid(false);
  tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
  tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tableView_->setMouseTrakingDelegate(this);
  tableView_->installEventFilter(this);
  connect(tableView_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    // The whole icon cell works as the pin wherever a pin is shown. The hovered row shows one, so
    // a click there pins instead of opening.
    if (index.column() == IconColumn && pinVisibleAtRow(index.row()))
      pinBtnClicked(index.row());
    else
      clicked(index.row());
  });
  connect(tableView_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { doubleClicked(index.row()); });
  manager_.registerChangedListener(this);
  reloadData();
}

YRecentItemsViewController::~YRecentItemsViewController()
{
  manager_.unRegisterChangedListener(this);
  // The table is a child and is destroyed after this destructor has run, so it must not keep the
  // pointer.
  tableView_->setMouseTrakingDelegate(nullptr);
  // A pending open dies with its table; other tables may open again.
  if (pendingEntry_)
    gOpening = false;
}

const char* YRecentItemsViewController::columnIdentifier(int column)
{
  static const char* const kIdentifiers[ColumnCount] = {"icon", "name", "opened", "size"};
  return column >= 0 && column < ColumnCount ? kIdentifiers[column] : "";
}

QString YRecentItemsViewController::headerNameLabel() const
{
  return LocalizedString::Lookup(QStringLiteral("ids_file_list_column_name"));
}

QString YRecentItemsViewController::headerOpenedLabel() const
{
  return LocalizedString::Lookup(QStringLiteral("ids_file_list_column_opened"));
}

QString YRecentItemsViewController::headerSizeLabel() const
{
  return recentType_ == kRecentTypeFile
             ? LocalizedString::Lookup(QStringLiteral("ids_file_list_column_size"))
             : QString();
}

bool YRecentItemsViewController::canShowDisplayName(const YRecentItem& entry)
{
  return YRecentCanShowDisplayName(entry);
}

// Fetches the list again and rebuilds the hover state from the row the pointer was last in. With
// three entries and the pointer on row 3, removing one leaves rows 0 to 2, so updateTrackingAreas
// drops row 3 and no button is shown. With the pointer on row 2, removing the second entry keeps
// the row, and the button now serves the entry that moved up.
void YRecentItemsViewController::reloadData()
{
  entries_ = manager_.getRecentsByType(recentType_);
  model_->reset();
  for (QPushButton* button : std::as_const(deleteButtons_))
    button->hide();
  hoveredRow_ = -1;
  tableView_->updateTrackingAreas();
  if (tableView_->mouseInRow() > 0 && tableView_->mouseInRow() <= entries_.size()) {
    hoveredRow_ = tableView_->mouseInRow();
    showFloatingDeleteBtnAtRow(hoveredRow_);
  }
}

// Null for the header row, for -1 and for rows past the end, so callers can pass a row unchecked.
YRecentItemPtr YRecentItemsViewController::entryAtRow(int row) const
{
  return row > 0 && row <= entries_.size() ? entries_[row - 1] : nullptr;
}

bool YRecentItemsViewController::pinVisibleAtRow(int row) const
{
  const YRecentItemPtr entry = entryAtRow(row);
  return entry && (entry->isPinned() || row == hoveredRow_);
}

// Answers the model and, for the colour of the second text line, the delegate directly. Row 0 is
// handled first because it has no entry; a role that a column does not serve gives an empty value.
QVariant YRecentItemsViewController::cellData(int row, int column, int role) const
{
  const bool files = recentType_ == kRecentTypeFile;
  if (row == 0) {
    if (role == Qt::ForegroundRole)
      return YSColors::startTableHeaderFontColor().resolve(tableView_);
    if (role != Qt::DisplayRole)
      return QVariant();
    switch (column) {
    case NameColumn:
      return headerNameLabel();
    case OpenedColumn:
      return headerOpenedLabel();
    case SizeColumn:
      return headerSizeLabel();
    default:
      return QVariant();
    }
  }
  const YRecentItemPtr entry = entryAtRow(row);
  if (!entry)
    return QVariant();
  if (role == Qt::ToolTipRole)
    return rowViewForRow(row).toolTip();
  if (role == Qt::ForegroundRole) {
    return (column == NameColumn ? YSColors::startTableFontColor()
                                 : YSColors::startTableSecondFontColor())
        .resolve(tableView_);
  }
  switch (column) {
  case IconColumn:
    if (role == KindImageRole)
      return files ? QStringLiteral("file_list_pdf") : QStringLiteral("file_list_folder");
    if (role == PinImageRole && pinVisibleAtRow(row))
      return entry->isPinned() ? QStringLiteral("recent_pin") : QStringLiteral("recent_unpin");
    return QVariant();
  case NameColumn:
    // "report.v2.pdf" shows as "report.v2" with "PDF" below it: only the last suffix is split off.
    if (role == Qt::DisplayRole)
      return files ? QFileInfo(entry->name()).completeBaseName() : YRecentDisplayName(*entry);
    if (role == SecondTextRole)
      return files ? QFileInfo(entry->name()).suffix().toUpper() : YRecentDisplayPath(*entry);
    if (role == BadgeImageRole && files)
      return badgeOf(*entry);
    return QVariant();
  case OpenedColumn:
    return role == Qt::DisplayRole ? QVariant(openedText(entry->accessTime())) : QVariant();
  case SizeColumn:
    if (role != Qt::DisplayRole)
      return QVariant();
    return files ? YFileListUtils::formatFileSize(uint64_t(entry->size().value_or(0))) : QString();
  default:
    return QVariant();
  }
}

QString YRecentItemsViewController::toolTipForEntry(const YRecentItem& entry) const
{
  if (entry.isLocal())
    return YRecentDisplayPath(entry);
  const CloudDriveClientPtr client = manager_.clouds().getAuthorizedClientWithURL(entry.cloudURL());
  QString text;
  for (const CloudDrivePathItem& item :
       entry.cloudParentPath().value_or(QList<CloudDrivePathItem>())) {
    // A nameless path item stands for the drive itself, so the text starts again with the drive's
    // name and a line break. For a drive shown as X, the items "" and "Work" and the name "a.pdf"
    // give "X", a break, then "Work/a.pdf". Without an authorized client the first line is empty.
    if (item.name().isEmpty())
      text = (client ? YCloudDrive::cloudDriveEntryName(*client, manager_.clouds()) : QString()) +
             QLatin1Char('\n');
    else
      appendComponent(text, item.name());
  }
  appendComponent(text, entry.name());
  return text;
}

YTableRowViewWithColor YRecentItemsViewController::rowViewForRow(int row, bool withToolTip) const
{
  YTableRowViewWithColor view;
  view.setSeperatorColor(YSColors::startTableSeperatorColor());
  if (row == 0) {
    view.setNormalBackgroudColor(YSColors::startTabBackgroundColor());
    return view;
  }
  view.setHighlightBackgroundColor(YSColors::startTableHighlightColor());
  if (row == hoveredRow_)
    view.setNormalBackgroudColor(YSColors::startTableMouseHoverColor());
  if (const YRecentItemPtr entry = entryAtRow(row); entry && withToolTip)
    view.setToolTip(toolTipForEntry(*entry));
  return view;
}

// The row left behind is cleaned up only on a real change of row. The row entered is set on each
// move, so hover is right again on the first move after a reload. dataChanged repaints a row so
// that its pin appears or goes.
void YRecentItemsViewController::tableViewOnMouseMovedToRow(YMouseTrackingTableView*, int row,
                                                            int previousRow, const QPoint&)
{
  if (row != previousRow && previousRow > 0) {
    hideFloatingDeleteBtnAtRow(previousRow);
    if (hoveredRow_ == previousRow)
      hoveredRow_ = -1;
    model_->dataChanged(model_->index(previousRow, 0), model_->index(previousRow, ColumnCount - 1));
  }
  if (row > 0 && row <= entries_.size()) {
    hoveredRow_ = row;
    showFloatingDeleteBtnAtRow(row);
    model_->dataChanged(model_->index(row, 0), model_->index(row, ColumnCount - 1));
  }
}

// Buttons are made on first use and kept by row number, not by entry, so after a reload the same
// button serves whichever entry is in that row. As a child of the viewport, the button covers part
// of the row; moving onto it makes the viewport see a leave, which is the case the table's exit
// timer covers.
void YRecentItemsViewController::showFloatingDeleteBtnAtRow(int row)
{
  if (row <= 0)
    return;
  QPushButton* button = deleteButtons_.value(row);
  if (!button) {
    button = new QPushButton(LocalizedString::Lookup(QStringLiteral("ids_start_recent_delete")),
                             tableView_->viewport());
    button->setProperty("tag", kDeleteButtonTag);
    button->setCursor(Qt::ArrowCursor);
    connect(button, &QPushButton::clicked, this,
            [this, button] { floatingDeleteBtnClicked(button); });
    deleteButtons_.insert(row, button);
  }
  button->adjustSize();
  const QRect rowRect(0, tableView_->rowViewportPosition(row), tableView_->viewport()->width(),
                      tableView_->rowHeight(row));
  // In a viewport 600 wide, a button 80 wide goes to x = 499: the rectangle's right edge is 599,
  // less 20 and 80.
  button->move(rowRect.right() - 20 - button->width(), rowRect.center().y() - button->height() / 2);
  button->show();
  button->raise();
}

void YRecentItemsViewController::hideFloatingDeleteBtnAtRow(int row)
{
  if (QPushButton* button = deleteButtons_.value(row))
    button->hide();
}

void YRecentItemsViewController::pinBtnClicked(int row)
{
  const YRecentItemPtr entry = entryAtRow(row);
  if (!entry)
    return;
  manager_.toggleRecentPin(entry);
  reloadData();
}

void YRecentItemsViewController::floatingDeleteBtnClicked(QPushButton* button)
{
  // The row is found from the button at click time; an unknown button gives -1 and so no entry.
  // The reload is left to recentMgr, which runs it when the manager reports a change of this type.
  const YRecentItemPtr entry = entryAtRow(deleteButtons_.key(button, -1));
  if (entry)
    manager_.removeRecent(entry);
}

void YRecentItemsViewController::clicked(int row)
{
  const YRecentItemPtr entry = entryAtRow(row);
  // Clicks are dropped, not queued, while an open waits in this or another table.
  if (!entry || gOpening)
    return;
  gOpening = true;
  pendingEntry_ = entry;
  openTimer_->start();
}

void YRecentItemsViewController::runDelayedOpen()
{
  openTimer_->stop();
  const YRecentItemPtr entry = std::exchange(pendingEntry_, nullptr);
  // With nothing pending here, gOpening may belong to another table and is left alone.
  if (!entry)
    return;
  // Cleared before the open, so the flag covers the wait but not the opening itself.
  gOpening = false;
  delayOpenItem(entry);
}

// The list may have been reloaded during the wait, so the row is looked up again; an entry no
// longer in the list is not opened.
void YRecentItemsViewController::delayOpenItem(const YRecentItemPtr& entry)
{
  const qsizetype index = entries_.indexOf(entry);
  if (index >= 0)
    openItemAtRow(int(index) + 1);
}

// Opens at once, without the timer or gOpening; the delayed click and the Enter key both end here.
// Nothing opens when the manager's check of the entry fails.
void YRecentItemsViewController::openItemAtRow(int row)
{
  const YRecentItemPtr entry = entryAtRow(row);
  if (!entry || !manager_.checkRecentItemExists(entry))
    return;
  if (entry->type() != kRecentTypeFile)
    YRecentOpenHooks::openFolder(entry->localPath());
  else
    YRecentOpenHooks::openDocument(entry);
}

void YRecentItemsViewController::recentMgr(YRecentMgr*, int64_t type)
{
  if (type == recentType_)
    reloadData();
}

void YRecentItemsViewController::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  reloadData();
}

bool YRecentItemsViewController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == tableView_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int row = tableView_->currentIndex().row();
    // Row 0 is the header and -1 means no current row. The press is not consumed: the base filter
    // returns false, so the table gets the key as well.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && row > 0)
      openItemAtRow(row);
  }
  return QWidget::eventFilter(watched, event);
}
