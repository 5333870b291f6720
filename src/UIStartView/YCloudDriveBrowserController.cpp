/*
 * Shows one cloud folder at a time as a table and lets the user move through the account's
 * folders, sort, open and download. Navigation ends in viewCloudDriveFolder(), which empties the
 * list, asks the client for the folder and, when the reply is still wanted, fills items_ and
 * ancestors_ and rebuilds the rows. The model and the row delegate keep no copy of the items: they
 * read them from the controller through itemAtRow(), so a change to items_ must be followed by
 * reloadData(). Row 0 holds the column header, which shifts items by one row. Opening files,
 * downloads and listing progress are reported to delegate_, and an upload into the shown folder
 * triggers a new listing.
 */
#include "UIStartView/YCloudDriveBrowserController.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDrive.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "Common/LocalizedString.h"
#include "UIStartView/YFileListUtils.h"
#include "UIStartView/YRecentDisplay.h"
#include "UIStartView/YSColors.h"
#include "UIStartView/YViewWithBackgroundColor.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char kTag[] = "tag";

// Extensions must be written in lower case, as imageForItem() compares them with a lowered suffix.
struct FileType {
  const char* extension;
  const char* image;
};
// Extensions compared without regard to case.
constexpr FileType g_CloudDriveFileTypes[] = {
    {"pdf", "file_list_pdf"},  {"txt", "file_list_txt"},  {"jpe", "file_list_img"},
    {"jpeg", "file_list_img"}, {"jpg", "file_list_img"},  {"j2k", "file_list_img"},
    {"jpf", "file_list_img"},  {"jpx", "file_list_img"},  {"jp2", "file_list_img"},
    {"j2c", "file_list_img"},  {"jpc", "file_list_img"},  {"tif", "file_list_img"},
    {"tiff", "file_list_img"}, {"ppt", "file_list_ppt"},  {"pptx", "file_list_ppt"},
    {"xls", "file_list_xls"},  {"xlsx", "file_list_xls"}, {"doc", "file_list_doc"},
    {"docx", "file_list_doc"}, {"rtf", "file_list_doc"},
};
// Adding or removing an entry means changing this number too.
static_assert(std::size(g_CloudDriveFileTypes) == 20);

// Takes what follows the last dot: "Report.final.PDF" gives "pdf", and a name without a dot gives
// an empty string.
QString lowerSuffix(const QString& name)
{
  return QFileInfo(name).suffix().toLower();
}

// Gives null for a folder and also for a null item, so callers that read null as "folder" have to
// rule out a missing item first.
const CloudDriveFileItem* asFile(const CloudDriveItemPtr& item)
{
  return dynamic_cast<const CloudDriveFileItem*>(item.get());
}

QCollator& nameCollator()
{
  // Built once and shared by both sorts, so names compare by the same rules in each.
  static QCollator collator = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

} // namespace

YCloudDriveBrowserUploadListener::YCloudDriveBrowserUploadListener(
    YCloudDriveBrowserController* browser)
    : browser_(browser)
{}

void YCloudDriveBrowserUploadListener::onDocUploaded(YSDoc* doc)
{
  if (browser_)
    browser_->onDocUploaded(doc);
}

// Knows just the number of rows; the contents come from the owner at the time of asking. With
// three items there are four rows, and row 1 shows items_[0].
class YCloudDriveBrowserController::Model final : public QAbstractTableModel {
public:
  Model(YCloudDriveBrowserController* owner, int columns)
      : QAbstractTableModel(owner), owner_(owner), columns_(columns)
  {}
  // A valid parent has no children, which keeps this a flat table.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override
  {
    return parent.isValid() ? 0 : columns_;
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override
  {
    // The header row is a group row: it cannot be selected.
    return index.row() == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }
  QVariant data(const QModelIndex& index, int role) const override;
  // Row 0 stays, so the header widget in it stays too.
  void setItemRows(int count)
  {
    // Old rows go before new ones come, each change of rows_ between its begin and end call so
    // that the view and the selection stay in step. The conditions avoid announcing an empty
    // range. For two items, rows 1 to 2 are inserted and rows_ becomes 3.
    if (rows_ > 1) {
      beginRemoveRows(QModelIndex(), 1, rows_ - 1);
      rows_ = 1;
      endRemoveRows();
    }
    if (count > 0) {
      beginInsertRows(QModelIndex(), 1, count);
      rows_ = count + 1;
      endInsertRows();
    }
  }

private:
  YCloudDriveBrowserController* owner_;
  int columns_;
  int rows_ = 1;
};

QVariant YCloudDriveBrowserController::Model::data(const QModelIndex& index, int role) const
{
  // Null for the header row, and for rows whose item has left items_ before the model was told.
  const CloudDriveItemPtr item = owner_->itemAtRow(index.row());
  if (!item)
    return QVariant();
  const CloudDriveFileItem* file = asFile(item);
  // Answered ahead of the column switch, since the cases below deal with text and images.
  if (role == Qt::ForegroundRole) {
    return (index.column() == NameColumn ? YSColors::startTableFontColor()
                                         : YSColors::startTableSecondFontColor())
        .resolve(owner_->tableView_);
  }
  switch (index.column()) {
  case IconColumn:
    return role == ImageRole ? QVariant(imageForItem(*item)) : QVariant();
  case NameColumn:
    // The name is split over two lines: "Plan.v2.pdf" shows "Plan.v2" here and "PDF" as second
    // text. A folder keeps its full name, dots included.
    if (role == Qt::DisplayRole)
      return file ? QFileInfo(item->name()).completeBaseName() : item->name();
    if (role == SecondTextRole) {
      return file ? QFileInfo(item->name()).suffix().toUpper()
                  : LocalizedString::Lookup(QStringLiteral("ids_file_list_folder"));
    }
    return QVariant();
  case ModifiedColumn:
    if (role != Qt::DisplayRole)
      return QVariant();
    return file ? YFileListUtils::mediumDateString(file->modifiedTime().toLocalTime().date())
                : QStringLiteral("-");
  case SizeColumn:
    if (role != Qt::DisplayRole)
      return QVariant();
    // A negative size is raised to 0 first; converted to unsigned as it is, -1 would become an
    // enormous number.
    return file ? YFileListUtils::formatFileSize(uint64_t(std::max<qint64>(0, file->size())))
                : QStringLiteral("-");
  default:
    return QVariant();
  }
}

class YCloudDriveBrowserController::RowDelegate final : public QStyledItemDelegate {
public:
  explicit RowDelegate(YCloudDriveBrowserController* owner)
      : QStyledItemDelegate(owner), owner_(owner)
  {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override
  {
    // The header widget covers row 0, so nothing is painted beneath it.
    const int row = index.row();
    if (row == 0)
      return;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    // When the row view draws no background, the style does. The invalid index keeps it from
    // drawing the cell's text, which follows below.
    if (!owner_->rowViewForRow(row).drawRect(*painter, option.rect, selected, owner_->tableView_))
      QStyledItemDelegate::paint(painter, option, QModelIndex());
    const QRect cell = option.rect.adjusted(6, 0, -6, 0);
    const auto color = [&](const QVariant& v) { return v.value<QColor>(); };
    if (index.column() == IconColumn) {
      // Half of the 32 pixel image lies above the cell's centre.
      YRecentImage(index.data(ImageRole).toString())
          .paint(painter, QRect(cell.left(), cell.center().y() - 16, 32, 32));
    } else if (index.column() == NameColumn) {
      painter->setPen(color(index.data(Qt::ForegroundRole)));
      // Name and second text meet at the middle of the cell. At a height of 48, the name sits at
      // the bottom of the band from 6 to 24, the second text at the top of the band from 24 to 42.
      painter->drawText(cell.adjusted(0, 6, 0, -cell.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
                        index.data().toString());
      painter->setPen(YSColors::startTableSecondFontColor().resolve(owner_->tableView_));
      painter->drawText(cell.adjusted(0, cell.height() / 2, 0, -6), Qt::AlignLeft | Qt::AlignTop,
                        index.data(SecondTextRole).toString());
    } else {
      painter->setPen(color(index.data(Qt::ForegroundRole)));
      painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    }
    // Undoes the pen changes, which would otherwise carry over to the next cell.
    painter->restore();
  }

private:
  YCloudDriveBrowserController* owner_;
};

YCloudDriveBrowserController::YCloudDriveBrowserController(bool showDownloadBtn, QWidget* parent)
    : QWidget(parent), showDownloadBtn_(showDownloadBtn)
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  pathControl_ = new YPathControl(this);
  pathControl_->setPathControlDelegate(this);
  loadingProgress_ = new QProgressBar(this);
  // An empty range makes the bar a busy indicator, as the length of a listing is unknown.
  loadingProgress_->setRange(0, 0);
  loadingProgress_->setMaximumWidth(60);
  loadingProgress_->setTextVisible(false);
  loadingProgress_->hide();
  top->addWidget(pathControl_, 1);
  top->addWidget(loadingProgress_);
  layout->addLayout(top);

  headerView_ = new YViewWithBackgroundColor;
  headerView_->setBackgroundColor(YSColors::startTabBackgroundColor());
  auto* headerLayout = new QHBoxLayout(headerView_);
  // Equal to the width of the icon column, so the titles begin where the name column does.
  headerLayout->setContentsMargins(44, 0, 0, 0);
  const auto headerButton = [&](const char* key, auto clicked, int stretch) {
    auto* button = new QPushButton(LocalizedString::Lookup(QLatin1String(key)), headerView_);
    button->setFlat(true);
    connect(button, &QPushButton::clicked, this, clicked);
    headerLayout->addWidget(button, stretch, Qt::AlignLeft);
    return button;
  };
  headerNameBtn_ = headerButton("ids_file_list_column_name",
                                &YCloudDriveBrowserController::headerNameBtnClicked, 3);
  headerModifiedBtn_ = headerButton("ids_file_list_column_modified",
                                    &YCloudDriveBrowserController::headerModifiedBtnClicked, 1);
  headerSizeBtn_ = headerButton("ids_file_list_column_size",
                                &YCloudDriveBrowserController::headerSizeBtnClicked, 1);

  tableView_ = new YMouseTrackingTableView(this);
  // The fifth column exists just for the download button. Code that uses TrailingSpaceColumn must
  // check showDownloadBtn_ first.
  model_ = new Model(this, showDownloadBtn_ ? 5 : 4);
  tableView_->setModel(model_);
  tableView_->setItemDelegate(new RowDelegate(this));
  tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
  tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tableView_->setShowGrid(false);
  tableView_->horizontalHeader()->hide();
  tableView_->verticalHeader()->hide();
  tableView_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tableView_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
  tableView_->setColumnWidth(IconColumn, 44);
  tableView_->setColumnWidth(SizeColumn, showDownloadBtn_ ? 100 : 70);
  if (showDownloadBtn_)
    tableView_->setColumnWidth(TrailingSpaceColumn, 120);
  tableView_->setSpan(0, 0, 1, model_->columnCount(QModelIndex()));
  // The view takes ownership of headerView_, which was created without a parent. The span set
  // above lets it stretch over all columns.
  tableView_->setIndexWidget(model_->index(0, 0), headerView_);
  tableView_->setMouseTrakingDelegate(this);
  // Lets eventFilter() see key presses before the table acts on them.
  tableView_->installEventFilter(this);
  layout->addWidget(tableView_, 1);
  connect(tableView_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { openRow(index.row()); });
  // Must follow setModel(), which gives the view a new selection model; a connection to the
  // earlier one would not fire.
  connect(tableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (delegate_)
      delegate_->cloudDriveBrowserDidSelectItem(this, selectedItem());
  });

  loadFailedPromptView_ = new QWidget(this);
  auto* prompt = new QHBoxLayout(loadFailedPromptView_);
  loadFailedPromptLabel_ =
      new QLabel(LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_load_failed_prompt")),
                 loadFailedPromptView_);
  QPalette palette = loadFailedPromptLabel_->palette();
  palette.setColor(QPalette::WindowText, YSColors::normalFontColor().resolve(this));
  loadFailedPromptLabel_->setPalette(palette);
  loadFailedRetryBtn_ =
      new QPushButton(LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_load_failed_retry")),
                      loadFailedPromptView_);
  connect(loadFailedRetryBtn_, &QPushButton::clicked, this,
          &YCloudDriveBrowserController::loadFailedRetryBtnClicked);
  prompt->addStretch(1);
  prompt->addWidget(loadFailedPromptLabel_);
  prompt->addWidget(loadFailedRetryBtn_);
  prompt->addStretch(1);
  loadFailedPromptView_->hide();
  layout->addWidget(loadFailedPromptView_);

  headerRowView_.setNormalBackgroudColor(YSColors::startTabBackgroundColor());
  itemRowView_.setHighlightBackgroundColor(YSColors::startTableHighlightColor());
  itemRowView_.setSeperatorColor(YSColors::startTableSeperatorColor());
  // Copied after the highlight and separator colours are set, so a hovered row differs just in its
  // normal background. A later change to itemRowView_ has to be made here as well.
  hoverRowView_ = itemRowView_;
  hoverRowView_.setNormalBackgroudColor(YSColors::startTableMouseHoverColor());
  updateHeaderImages();

  // The listener list shares ownership of this object, so it stays registered until onDismiss() or
  // the destructor removes it.
  uploadListener_ = std::make_shared<YCloudDriveBrowserUploadListener>(this);
  YCloudDrive::addUploadListener(uploadListener_);
}

YCloudDriveBrowserController::~YCloudDriveBrowserController()
{
  // Already empty when onDismiss() ran before.
  if (uploadListener_)
    YCloudDrive::removeUploadListener(uploadListener_.get());
}

// Stops reacting to uploads while the widget may still exist. A second call finds no listener and
// returns.
void YCloudDriveBrowserController::onDismiss()
{
  if (!uploadListener_)
    return;
  YCloudDrive::removeUploadListener(uploadListener_.get());
  uploadListener_.reset();
}

// Choosing the current client again keeps the folder on view. The overload with a path reloads
// even for the same client.
void YCloudDriveBrowserController::setCloudDriveClient(const CloudDriveClientPtr& client)
{
  if (client != client_)
    setCloudDriveClient(client, std::nullopt);
}

void YCloudDriveBrowserController::setCloudDriveClient(
    const CloudDriveClientPtr& client, const std::optional<QList<CloudDrivePathItem>>& parentPath)
{
  // Runs before client_ and ancestors_ are overwritten, as it files the old path under the old
  // account.
  if (client_) {
    // Remember where each signed-in account was; forget signed-out ones.
    bool signedIn = false;
    for (const CloudDriveClientPtr& c : YCloudDrive::manager().clients())
      signedIn = signedIn || c == client_;
    if (signedIn)
      backup_.insert(client_->accountId(), ancestors_);
    else
      backup_.remove(client_->accountId());
  }
  client_ = client;
  items_.clear();
  ancestors_.clear();
  // Makes a reply still on its way for the previous client fail the check in
  // viewCloudDriveFolder().
  isListingFolder_ = false;
  listFolderError_.reset();
  setListingShown(false, false);
  reloadData();
  if (!client_) {
    pathControl_->setPathItems({});
    return;
  }
  QList<CloudDrivePathItem> path;
  // The caller's path comes first, then the place remembered for this account, then a path of one
  // default item. An empty path counts as none, so path.last() below is valid.
  if (parentPath && !parentPath->isEmpty())
    path = *parentPath;
  else if (backup_.contains(client_->accountId()) && !backup_.value(client_->accountId()).isEmpty())
    path = backup_.value(client_->accountId());
  else
    path = {CloudDrivePathItem()};
  ancestors_ = path;
  pathControl_->setPathItems(pathNames(path));
  // The index of the last element keeps the path as it is instead of appending to it.
  viewCloudDriveFolder(path.last(), static_cast<int>(path.size()) - 1);
}

// Turns a path into the texts for the path control. A first element without a name takes the
// provider's name, or the client's type when the drive is unknown: an unnamed item followed by
// "Work" gives the provider's name and "Work".
QStringList YCloudDriveBrowserController::pathNames(const QList<CloudDrivePathItem>& path) const
{
  QStringList names;
  for (int i = 0; i < path.size(); ++i) {
    if (!path[i].name().isEmpty()) {
      names << path[i].name();
    } else if (i == 0 && client_) {
      const CloudDrivePtr drive = YCloudDrive::manager().getCloudDriveByType(client_->type());
      names << (drive ? drive->name() : client_->type());
    }
  }
  return names;
}

void YCloudDriveBrowserController::setListingShown(bool listing, bool failed)
{
  loadingProgress_->setVisible(listing);
  loadFailedPromptView_->setVisible(failed);
}

// An index of 0 or more names the folder's place in ancestors_ and cuts off what lies below; a
// negative one means a child to append. With four ancestors, index 1 keeps the first two. The new
// path is worked out now but stored on success, so a failed listing leaves ancestors_ unchanged.
void YCloudDriveBrowserController::viewCloudDriveFolder(const CloudDrivePathItem& folder, int index)
{
  if (!client_)
    return;
  items_.clear();
  reloadData();
  QList<CloudDrivePathItem> path = index < 0 ? ancestors_ : ancestors_.mid(0, index + 1);
  isListingFolder_ = true;
  listFolderError_.reset();
  if (delegate_)
    delegate_->cloudDriveBrowserBeginListingFolder(this, folder);
  // Numbers the requests so that a late reply can be told apart: if request 8 starts while 7 is
  // pending, the reply to 7 is dropped.
  const qint64 cmdNo = ++listFolderCmdNo_;
  setListingShown(true, false);
  // The reply may arrive after the browser was destroyed; this pointer is then null, where a
  // captured this would dangle.
  QPointer<YCloudDriveBrowserController> self(this);
  client_->listFolderWithId(folder.identifier(), [self, cmdNo, folder, index, path](
                                                     std::optional<QList<CloudDriveItemPtr>> result,
                                                     CloudDriveErrorPtr error) mutable {
    // The order matters: self is tested before its members are read.
    if (!self || !self->isListingFolder_ || self->listFolderCmdNo_ != cmdNo)
      return;
    self->setListingShown(false, bool(error));
    self->isListingFolder_ = false;
    self->listFolderError_ = error;
    if (!error) {
      // Items and path are both in place before reloadData() builds rows from them. A reply
      // without a list counts as an empty folder.
      self->resetItems(result.value_or(QList<CloudDriveItemPtr>()));
      if (index < 0)
        path.append(folder);
      self->ancestors_ = path;
      self->pathControl_->setPathItems(self->pathNames(path));
      self->reloadData();
    }
    // Told on success and failure alike, after the state is updated, so the delegate can query the
    // browser from this call.
    if (self->delegate_)
      self->delegate_->cloudDriveBrowserEndListingFolder(self, folder, error);
  });
}

// Puts folders ahead of files, folders by name and files newest first. The extension filter
// applies to files alone, and an empty filter lets all of them through.
void YCloudDriveBrowserController::resetItems(const QList<CloudDriveItemPtr>& items)
{
  QList<CloudDriveItemPtr> folders;
  QList<CloudDriveItemPtr> files;
  for (const CloudDriveItemPtr& item : items) {
    // Dropping null entries here allows the rest of the class to use the items in items_ without
    // testing them.
    if (!item)
      continue;
    if (!asFile(item))
      folders.append(item);
    else if (filterPathExts_.isEmpty() || filterPathExts_.contains(lowerSuffix(item->name())))
      files.append(item);
  }
  QCollator& collator = nameCollator();
  std::stable_sort(folders.begin(), folders.end(),
                   [&](const CloudDriveItemPtr& a, const CloudDriveItemPtr& b) {
                     return collator.compare(a->name(), b->name()) < 0;
                   });
  std::stable_sort(files.begin(), files.end(),
                   [](const CloudDriveItemPtr& a, const CloudDriveItemPtr& b) {
                     // Every entry of files passed asFile() above, so neither cast gives null.
                     return asFile(a)->modifiedTime() > asFile(b)->modifiedTime();
                   });
  items_ = folders + files;
}

void YCloudDriveBrowserController::sortItems()
{
  QCollator& collator = nameCollator();
  const int sort = sortType_;
  // Negative: a before b.
  const auto compare = [&](const CloudDriveItemPtr& a, const CloudDriveItemPtr& b) -> int {
    const CloudDriveFileItem* fa = asFile(a);
    const CloudDriveFileItem* fb = asFile(b);
    // True when exactly one of the two is a file; the folder then goes first, whatever the sort
    // type.
    if (!fa != !fb)
      return fa ? 1 : -1;
    const int byNameDescending = -collator.compare(a->name(), b->name());
    if (!fa)
      return byNameDescending;
    // Turns two values into a sign. For 10 and 20 with ascending true, 10 < 20 matches and gives
    // -1, so a goes first; with ascending false it gives 1. Equal values are decided by name.
    const auto order = [&](auto x, auto y, bool ascending) {
      if (x == y)
        return byNameDescending;
      return (x < y) == ascending ? -1 : 1;
    };
    switch (sort) {
    case NameAscending:
      return -byNameDescending;
    case NameDescending:
      return byNameDescending;
    case OldestFirst:
      return order(fa->modifiedTime(), fb->modifiedTime(), true);
    case NewestFirst:
      return order(fa->modifiedTime(), fb->modifiedTime(), false);
    case Smallest:
      return order(fa->size(), fb->size(), true);
    default:
      return order(fa->size(), fb->size(), false);
    }
  };
  std::stable_sort(
      items_.begin(), items_.end(),
      [&](const CloudDriveItemPtr& a, const CloudDriveItemPtr& b) { return compare(a, b) < 0; });
}

void YCloudDriveBrowserController::headerNameBtnClicked()
{
  // A click coming from another column starts with descending names; the next one switches to
  // ascending.
  sortType_ = sortType_ != NameDescending ? NameDescending : NameAscending;
  sortItems();
  reloadData();
}

void YCloudDriveBrowserController::headerModifiedBtnClicked()
{
  // The first click puts the newest files on top, the second the oldest.
  sortType_ = sortType_ != NewestFirst ? NewestFirst : OldestFirst;
  sortItems();
  reloadData();
}

void YCloudDriveBrowserController::headerSizeBtnClicked()
{
  // The first click puts the largest files on top, the second the smallest.
  sortType_ = sortType_ != Largest ? Largest : Smallest;
  sortItems();
  reloadData();
}

QString YCloudDriveBrowserController::headerImage(int column) const
{
  // Relies on the numbering of the sort types: two per column, the even one ascending. For 3, 3 /
  // 2 = 1 picks the modified column and 3 % 2 = 1 the descending image. Renumbering them would
  // break both tests.
  const int sortColumn = sortType_ / 2 == 0   ? NameColumn
                         : sortType_ / 2 == 1 ? ModifiedColumn
                                              : SizeColumn;
  if (column != sortColumn)
    return QString();
  return sortType_ % 2 == 0 ? QStringLiteral("sort_ascent") : QStringLiteral("sort_descent");
}

void YCloudDriveBrowserController::updateHeaderImages()
{
  const QList<std::pair<QPushButton*, int>> buttons = {{headerNameBtn_, NameColumn},
                                                       {headerModifiedBtn_, ModifiedColumn},
                                                       {headerSizeBtn_, SizeColumn}};
  for (const auto& [button, column] : buttons) {
    const QString image = headerImage(column);
    button->setIcon(image.isEmpty() ? QIcon() : YRecentImage(image));
    // Moves the icon to the right of the title.
    button->setLayoutDirection(Qt::RightToLeft);
  }
}

// Brings the table in line with items_. Download buttons and the hovered row are tied to row
// numbers, which mean other items after a change, so both are discarded before the model changes
// its rows.
void YCloudDriveBrowserController::reloadData()
{
  qDeleteAll(downloadButtons_);
  downloadButtons_.clear();
  hoverRow_ = -1;
  model_->setItemRows(static_cast<int>(items_.size()));
  updateHeaderImages();
  tableView_->updateTrackingAreas();
}

void YCloudDriveBrowserController::loadFailedRetryBtnClicked()
{
  if (!ancestors_.isEmpty())
    viewCloudDriveFolder(ancestors_.last(), static_cast<int>(ancestors_.size()) - 1);
}

void YCloudDriveBrowserController::onNavigateToPathItem(int index)
{
  // Choosing the last element lists the current folder again.
  if (index >= 0 && index < ancestors_.size())
    viewCloudDriveFolder(ancestors_[index], index);
}

void YCloudDriveBrowserController::goUp()
{
  // With three ancestors the parent is at index 1. A path of one element has no parent, so nothing
  // happens.
  if (ancestors_.size() > 1)
    onNavigateToPathItem(static_cast<int>(ancestors_.size()) - 2);
}

void YCloudDriveBrowserController::openRow(int row)
{
  const CloudDriveItemPtr item = itemAtRow(row);
  if (!item)
    return;
  if (!asFile(item)) {
    // The index of -1 makes the folder a child of the current path.
    viewCloudDriveFolder(CloudDrivePathItem::itemWithItem(*item), -1);
  } else if (delegate_) {
    delegate_->cloudDriveBrowserOpenFile(this,
                                         std::static_pointer_cast<const CloudDriveFileItem>(item));
  }
}

// The single place where rows become items: with three items, rows 1 to 3 give items_[0] to
// items_[2], while -1, 0 and 4 give null. Callers use the null as their range check.
CloudDriveItemPtr YCloudDriveBrowserController::itemAtRow(int row) const
{
  return row > 0 && row <= items_.size() ? items_[row - 1] : nullptr;
}

CloudDriveItemPtr YCloudDriveBrowserController::selectedItem() const
{
  const QModelIndexList rows = tableView_->selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : itemAtRow(rows.first().row());
}

void YCloudDriveBrowserController::selectRow(int row)
{
  // A negative row clears the selection.
  if (row < 0)
    tableView_->clearSelection();
  else
    tableView_->selectRow(row);
}

void YCloudDriveBrowserController::addFilterPathExtension(const QString& extension)
{
  // Stored in lower case to match lowerSuffix(), and expected without a dot. It takes effect at
  // the next listing, since items_ is not filtered again here.
  filterPathExts_.insert(extension.toLower());
}

// Compares full names, extension included, and returns the first match. It sees just the loaded
// folder, so files removed by the extension filter are not found.
CloudDriveFileItemPtr YCloudDriveBrowserController::findFileItemByName(const QString& name) const
{
  for (const CloudDriveItemPtr& item : items_) {
    if (asFile(item) && item->name().compare(name, Qt::CaseInsensitive) == 0)
      return std::static_pointer_cast<const CloudDriveFileItem>(item);
  }
  return nullptr;
}

QString YCloudDriveBrowserController::imageForItem(const CloudDriveItem& item)
{
  if (!dynamic_cast<const CloudDriveFileItem*>(&item))
    return QStringLiteral("file_list_folder");
  const QString suffix = lowerSuffix(item.name());
  for (const FileType& type : g_CloudDriveFileTypes) {
    if (suffix == QLatin1String(type.extension))
      return QLatin1String(type.image);
  }
  return QStringLiteral("file_list_other");
}

const YTableRowViewWithColor& YCloudDriveBrowserController::rowViewForRow(int row) const
{
  if (row == 0)
    return headerRowView_;
  return row == hoverRow_ ? hoverRowView_ : itemRowView_;
}

// Lists the folder again when the upload went to this account and into the folder on view; uploads
// elsewhere leave the table alone.
void YCloudDriveBrowserController::onDocUploaded(YSDoc* doc)
{
  if (!client_ || ancestors_.isEmpty())
    return;
  const YCloudDocLocation location = YCloudDrive::docLocation(doc);
  if (YCloudDrive::manager().getAuthorizedClientWithURL(location.cloudURL) != client_)
    return;
  // A document without a parent path gives an empty identifier, which matches a current folder
  // whose identifier is empty.
  const QString uploadedInto =
      location.cloudParentPath.isEmpty() ? QString() : location.cloudParentPath.last().identifier();
  if (uploadedInto != ancestors_.last().identifier())
    return;
  viewCloudDriveFolder(ancestors_.last(), static_cast<int>(ancestors_.size()) - 1);
}

QPushButton* YCloudDriveBrowserController::downloadButtonAtRow(int row) const
{
  return downloadButtons_.value(row);
}

void YCloudDriveBrowserController::showDownloadButton(int row, bool show)
{
  // Folders, the header row and rows out of range get no button.
  if (!showDownloadBtn_ || !asFile(itemAtRow(row)))
    return;
  QPushButton* button = downloadButtons_.value(row);
  if (!show) {
    if (button)
      button->hide();
    return;
  }
  if (!button) {
    // Created the first time the row is hovered and kept for reuse until reloadData(). Its parent
    // is the viewport because visualRect() gives viewport coordinates.
    button = new QPushButton(LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_download")),
                             tableView_->viewport());
    button->setProperty(kTag, kDownloadButtonTag);
    connect(button, &QPushButton::clicked, this, [this, button] { downloadBtnClicked(button); });
    downloadButtons_.insert(row, button);
  }
  const QRect rowRect =
      tableView_->visualRect(model_->index(row, IconColumn))
          .united(tableView_->visualRect(model_->index(row, TrailingSpaceColumn)));
  // Has to come before the move, which uses the button's width. With a right edge at 600 and a
  // width of 80, the button starts at 500, leaving a gap of 20.
  button->adjustSize();
  button->move(rowRect.right() - 20 - button->width(), rowRect.center().y() - button->height() / 2);
  // Checked at each showing, so a button shown during a transfer stays disabled until it is shown
  // again.
  button->setEnabled(YCloudDrive::state() == YCloudDrive::Idle);
  button->show();
}

void YCloudDriveBrowserController::downloadBtnClicked(QPushButton* button)
{
  // Finds the row from the button; an unknown button gives -1, for which itemAtRow() returns null.
  const int row = downloadButtons_.key(button, -1);
  const CloudDriveItemPtr item = itemAtRow(row);
  if (item && asFile(item) && delegate_) {
    delegate_->cloudDriveBrowserDownloadFile(
        this, std::static_pointer_cast<const CloudDriveFileItem>(item));
  }
}

void YCloudDriveBrowserController::tableViewOnMouseMovedToRow(YMouseTrackingTableView*, int row,
                                                              int previousRow, const QPoint&)
{
  if (row == previousRow)
    return;
  // The row being left comes first, because this step resets hoverRow_ and would otherwise wipe
  // out the row just entered. A row without an item, such as the header, skips its step.
  if (itemAtRow(previousRow)) {
    showDownloadButton(previousRow, false);
    hoverRow_ = -1;
    tableView_->viewport()->update();
  }
  if (itemAtRow(row)) {
    showDownloadButton(row, true);
    hoverRow_ = row;
    tableView_->viewport()->update();
  }
}

// Alt+Up goes to the parent folder, Return or Enter opens the selected row. Returning true keeps
// the table from handling the key too; Return without a selection passes on to the base class.
bool YCloudDriveBrowserController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == tableView_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up && (key->modifiers() & Qt::AltModifier)) {
      goUp();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      const QModelIndexList rows = tableView_->selectionModel()->selectedRows();
      if (!rows.isEmpty()) {
        openRow(rows.first().row());
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
