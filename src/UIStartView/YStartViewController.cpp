/*
 * Runs the start screen: a list of entries on the left chooses the page in a stack on the right.
 * loadView() makes the empty frame, and a deferred buildLists() fills it and begins listening for
 * account changes. Sign-ins and sign-outs copy the manager's accounts again, sort them and rebuild
 * all rows, after which tableViewSelectionDidChange() brings the pages in line with the selected
 * row. Row numbers are positions in the current account list, so cloudPageClient_ remembers the
 * shown account across a rebuild. closeButtons_ and rowViews_ run parallel to the rows.
 */
#include "UIStartView/YStartViewController.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthListener.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StartupDeferral.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YCustomButtonCell.h"
#include "UIStartView/YEntryRows.h"
#include "UIStartView/YMainThreadAuthListener.h"
#include "UIStartView/YRecentDisplay.h"
#include "UIStartView/YSColors.h"
#include "UIStartView/YScrollerWithNoBackground.h"
#include "UIStartView/YStartAddLocationViewController.h"
#include "UIStartView/YStartCloudDriveViewController.h"
#include "UIStartView/YStartMainThread.h"
#include "UIStartView/YStartRecentViewController.h"
#include "UIStartView/YViewWithBackgroundColor.h"

#include <QCollator>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kEntryListWidth = 220;

// Sets both roles because labels draw with WindowText and item views with Text.
void setTextColor(QWidget* widget, const YSNamedColor& color)
{
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color.resolve(widget));
  palette.setColor(QPalette::Text, color.resolve(widget));
  widget->setPalette(palette);
}

// Window fills plain widgets and Base fills item views, so both get the colour.
void setBackground(QWidget* widget, const YSNamedColor& color)
{
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color.resolve(widget));
  palette.setColor(QPalette::Base, color.resolve(widget));
  widget->setPalette(palette);
}

} // namespace

class YStartViewController::Listener final : public YMainThreadAuthListener<YStartViewController> {
  using YMainThreadAuthListener::YMainThreadAuthListener;
};

// Paints row backgrounds only; the text sits in the cell widget that makeCell() places over the
// item.
class YStartViewController::RowDelegate final : public QStyledItemDelegate {
public:
  explicit RowDelegate(YStartViewController* owner)
      : QStyledItemDelegate(owner->entryTableView_), owner_(owner)
  {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override
  {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    // A false result means the row view drew nothing, so the style paints its usual background.
    // The cleared text and invalid index keep model data out of that drawing.
    if (!owner_->rowViewForRow(index.row())
             .drawRect(*painter, option.rect, selected, owner_->entryTableView_)) {
      QStyleOptionViewItem plain = option;
      plain.text.clear();
      QStyledItemDelegate::paint(painter, plain, QModelIndex());
    }
    painter->restore();
  }

private:
  YStartViewController* owner_;
};

YStartViewController::YStartViewController(YRecentMgr* recents, QObject* parent)
    : YSViewController(parent), recents_(recents)
{}

// The lists may never have been built, hence the null checks. Unregistering uses the manager
// remembered at registration.
YStartViewController::~YStartViewController()
{
  if (listener_ && listenedTo_)
    listenedTo_->unRegisterAuthListener(listener_);
  if (entryTableView_)
    entryTableView_->setMouseTrakingDelegate(nullptr);
}

// Creates the frame and the empty stack. What buildLists() needs from here, namely leftView_ with
// its layout, entryTabView_ and view_, is in place before it is deferred.
QWidget* YStartViewController::loadView()
{
  view_ = new YViewWithBackgroundColor;
  view_->setBackgroundColor(YSColors::startTabBackgroundColor());
  auto* layout = new QHBoxLayout(view_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  leftView_ = new YViewWithBackgroundColor(view_);
  leftView_->setBackgroundColor(YSColors::startEntryTableBackgroundColor());
  leftView_->setFixedWidth(kEntryListWidth);
  auto* leftLayout = new QHBoxLayout(leftView_);
  leftLayout->setContentsMargins(0, 12, 0, 0);
  layout->addWidget(leftView_);

  entryTabView_ = new QStackedWidget(view_);
  layout->addWidget(entryTabView_, 1);

  view_->setName(QStringLiteral("StartView"));
  // Lets eventFilter() see the view being shown, when it may have reached its window.
  view_->installEventFilter(this);
  // The lists wait while a launch shows a document's first page.
  StartupDeferral::defer([self = QPointer<YStartViewController>(this)] {
    if (self)
      self->buildLists();
  });
  return view_;
}

// Fills the frame from loadView(). The order matters: the pages must exist before reloadData(),
// which ends by updating them.
void YStartViewController::buildLists()
{
  // The cast relies on loadView() having given leftView_ a QHBoxLayout.
  auto* leftLayout = static_cast<QHBoxLayout*>(leftView_->layout());
  entryTableView_ = new YMouseTrackingTableView(leftView_);
  entryTableViewVScroller_ = new YScrollerWithNoBackground(Qt::Vertical, entryTableView_);
  entryTableView_->setVerticalScrollBar(entryTableViewVScroller_);
  model_ = new QStandardItemModel(0, 1, entryTableView_);
  entryTableView_->setModel(model_);
  entryTableView_->setItemDelegate(new RowDelegate(this));
  entryTableView_->horizontalHeader()->hide();
  entryTableView_->horizontalHeader()->setStretchLastSection(true);
  entryTableView_->verticalHeader()->hide();
  // Fixed sections keep the heights that reloadData() sets for each row.
  entryTableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  entryTableView_->setShowGrid(false);
  entryTableView_->setFrameShape(QFrame::NoFrame);
  entryTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  entryTableView_->setSelectionMode(QAbstractItemView::SingleSelection);
  entryTableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  entryTableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setBackground(entryTableView_, YSColors::startEntryTableBackgroundColor());
  entryTableView_->viewport()->setAutoFillBackground(false);
  leftLayout->addWidget(entryTableView_);

  // Built once: the account list follows the manager from here on.
  built_ = true;
  for (const CloudDriveClientPtr& client : YCloudDrive::manager().clients())
    cloudDriveClients_.append(client);
  // The member keeps a reference to the listener, so the destructor can unregister the same
  // object.
  listener_ = std::make_shared<Listener>(this);
  listenedTo_ = &YCloudDrive::manager();
  listenedTo_->registerAuthListener(listener_);

  recentController_ = new YStartRecentViewController(recents_);
  cloudDriveController_ = new YStartCloudDriveViewController;
  cloudDriveAddController_ = new YStartAddLocationViewController;
  // The page order must match the entry type values, because an entry type is used directly as the
  // stack index.
  entryTabView_->addWidget(recentController_);
  entryTabView_->addWidget(cloudDriveController_);
  entryTabView_->addWidget(cloudDriveAddController_);
  entryTabView_->setCurrentIndex(RecentEntry);

  entryTableView_->setMouseTrakingDelegate(this);
  sortCloudDriveClients();
  reloadData();
  // Connected after the first fill, which updates the pages by itself.
  connect(entryTableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { tableViewSelectionDidChange(); });
  selectRow(0);
  entryTableViewVScroller_->setSlotColor(YSColors::startEntryTableBackgroundColor());
  view_->setInitKeyView(recentController_->openBtn());
}

void YStartViewController::viewWillAppear()
{
  joinNavigation();
}

// Only observes: the event goes on to the base class and is not consumed here.
bool YStartViewController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == view_ && event->type() == QEvent::Show)
    joinNavigation();
  return YSViewController::eventFilter(watched, event);
}

// Adds the view to its window's keyboard navigation once. It can be called too early, when the
// view is not yet inside a KeyboardNavigationMainWindow; the flag then stays false and the next
// show tries again.
void YStartViewController::joinNavigation()
{
  if (joinedNavigation_ || !view_)
    return;
  if (auto* window = qobject_cast<KeyboardNavigationMainWindow*>(view_->window())) {
    window->addChildItem(view_);
    joinedNavigation_ = true;
  }
}

int YStartViewController::numberOfRows() const
{
  return YEntryRows::count(static_cast<int>(cloudDriveClients_.size()));
}

int YStartViewController::entryTypeFromRow(int row) const
{
  return YEntryRows::typeFromRow(row, static_cast<int>(cloudDriveClients_.size()));
}

// Gives null for a row without an account, which entryToolTip() and tableViewSelectionDidChange()
// rely on.
CloudDriveClientPtr YStartViewController::cloudDriveClientFromRow(int row) const
{
  return YEntryRows::clientFromRow(cloudDriveClients_, row);
}

int YStartViewController::rowFromCloudDriveClient(const CloudDriveClient* client) const
{
  return YEntryRows::rowFromClient(cloudDriveClients_, client);
}

void YStartViewController::sortCloudDriveClients()
{
  YCloudDrive::sortClients(cloudDriveClients_);
}

// Sorting comes before reloadData(), since the rows are built from the positions in the list.
// Until the reload finishes, the old rows on screen do not match the new list.
void YStartViewController::refreshCloudDriveClients()
{
  cloudDriveClients_.clear();
  for (const CloudDriveClientPtr& client : YCloudDrive::manager().clients())
    cloudDriveClients_.append(client);
  sortCloudDriveClients();
  reloadData();
}

// Fixed entries have localized names; the remaining type is an account, whose row yields an empty
// string if no client is found.
QString YStartViewController::entryText(int row) const
{
  switch (entryTypeFromRow(row)) {
  case RecentEntry:
    return LocalizedString::Lookup(QStringLiteral("ids_recent"));
  case AddLocationEntry:
    return LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_add_location"));
  case SectionEntry:
    return LocalizedString::Lookup(QStringLiteral("ids_location"));
  default:
    break;
  }
  const CloudDriveClientPtr client = cloudDriveClientFromRow(row);
  return client ? YCloudDrive::cloudDriveEntryName(*client) : QString();
}

// An account adds its e-mail on a second line, which tells apart two accounts with the same name.
QString YStartViewController::entryToolTip(int row) const
{
  if (entryTypeFromRow(row) == SectionEntry)
    return QString();
  const QString text = entryText(row);
  if (const CloudDriveClientPtr client = cloudDriveClientFromRow(row))
    return text + QLatin1Char('\n') + client->userEmail();
  return text;
}

// Appends exactly one element to closeButtons_ per call, so it must be called once per row in
// ascending order for index and row to agree.
QWidget* YStartViewController::makeCell(int row)
{
  const int type = entryTypeFromRow(row);
  auto* cell = new QWidget;
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(16, 0, 8, 0);
  auto* text = new QLabel(entryText(row), cell);
  // Mouse events pass through the label to the cell beneath it.
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(text, 1);
  if (type == SectionEntry) {
    setTextColor(text, YSColors::startTableSecondFontColor());
    // The null holds the section's place: if the section is row 2, index 2 is null and the button
    // of row 3 stays at index 3.
    closeButtons_.append(nullptr);
    return cell;
  }
  setTextColor(text, YSColors::startTableFontColor());
  cell->setToolTip(entryToolTip(row));
  auto* close = new QToolButton(cell);
  close->setAutoRaise(true);
  close->setIcon(YRecentImage(QStringLiteral("start_entry_close")));
  close->setToolTip(LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_sign_out")));
  // Hidden until the mouse enters an account row; tableViewOnMouseMovedToRow() leaves the buttons
  // of other entry types hidden.
  close->hide();
  if (type == CloudDriveEntry)
    connect(close, &QToolButton::clicked, this,
            [this, close] { cloudDriveEntryCloseBtnClicked(close); });
  layout->addWidget(close);
  closeButtons_.append(close);
  return cell;
}

// Rebuilds every row from the current account list, then selects the entry that was selected
// before and updates the pages once. Does nothing before buildLists() has made the model.
void YStartViewController::reloadData()
{
  if (!model_)
    return;
  // What is selected is what the pages show: the list of accounts may
  // already be the new one, so rows no longer name the old selection.
  const int selectedType = entryTableView_->currentIndex().isValid()
                               ? entryTabView_->currentIndex()
                               : static_cast<int>(RecentEntry);
  // Copied before the rebuild, because tableViewSelectionDidChange() overwrites cloudPageClient_.
  const CloudDriveClientPtr selected = cloudPageClient_;
  const int rows = numberOfRows();
  {
    // Removing rows changes the selection; unblocked, that would run tableViewSelectionDidChange()
    // on a half-built table.
    const QSignalBlocker blocker(entryTableView_->selectionModel());
    closeButtons_.clear();
    rowViews_.clear();
    // Dropping to zero first discards the old items and their cell widgets, so no row keeps a
    // stale one.
    model_->setRowCount(0);
    model_->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
      // The cell widget shows the text; the item only names the row.
      auto* item = new QStandardItem;
      // The item has no display text, so assistive tools get the entry's name through this role.
      item->setData(entryText(row), Qt::AccessibleTextRole);
      Qt::ItemFlags flags = Qt::ItemIsEnabled;
      if (shouldSelectRow(row))
        flags |= Qt::ItemIsSelectable;
      item->setFlags(flags);
      model_->setItem(row, 0, item);
      entryTableView_->verticalHeader()->resizeSection(row, heightOfRow(row));
      YTableRowViewWithColor rowView;
      rowView.setHighlightBackgroundColor(YSColors::startEntryHighlightColor());
      rowViews_.append(rowView);
      entryTableView_->setIndexWidget(model_->index(row, 0), makeCell(row));
    }
    entryTableView_->updateTrackingAreas();
  }
  // The selection stays on its entry when rows move under it; a signed-out
  // account gives way to Recent.
  int keep = selectedType == CloudDriveEntry ? rowFromCloudDriveClient(selected.get()) : -1;
  if (keep < 0) {
    // Finds the first row of the wanted type. A vanished account looks for Recent; a selected Add
    // location looks for its own type, wherever that row now is.
    for (int row = 0; row < rows && keep < 0; ++row)
      if (entryTypeFromRow(row) == (selectedType == CloudDriveEntry ? RecentEntry : selectedType))
        keep = row;
  }
  {
    const QSignalBlocker blocker(entryTableView_->selectionModel());
    // Current index and selection are separate in Qt. The next reload tests the current index,
    // while the pages follow the selection, so both are set.
    entryTableView_->setCurrentIndex(model_->index(keep, 0));
    entryTableView_->selectRow(keep);
  }
  // The pages follow the row that ends up selected, once.
  tableViewSelectionDidChange();
}

int YStartViewController::heightOfRow(int row) const
{
  return entryTypeFromRow(row) == SectionEntry ? kSectionRowHeight : kRowHeight;
}

bool YStartViewController::shouldSelectRow(int row) const
{
  return entryTypeFromRow(row) != SectionEntry;
}

// Ignores rows out of range and section rows, so a negative "not found" from
// rowFromCloudDriveClient() can be passed in directly.
void YStartViewController::selectRow(int row)
{
  if (!entryTableView_ || row < 0 || row >= numberOfRows() || !shouldSelectRow(row))
    return;
  entryTableView_->setCurrentIndex(model_->index(row, 0));
  entryTableView_->selectRow(row);
  // Selecting a row that is already selected emits no signal, so the pages are updated directly
  // too.
  tableViewSelectionDidChange();
}

// Shows the page for the selected row and hands its account to the browser. An empty selection
// leaves the current page alone.
void YStartViewController::tableViewSelectionDidChange()
{
  const QModelIndexList selected = entryTableView_->selectionModel()->selectedRows();
  if (selected.isEmpty())
    return;
  const int row = selected.first().row();
  entryTabView_->setCurrentIndex(entryTypeFromRow(row));
  // Null for Recent and Add location, so the browser is given no account while its page is hidden.
  cloudPageClient_ = cloudDriveClientFromRow(row);
  cloudDriveController_->browserController()->setCloudDriveClient(cloudPageClient_);
  // The visible page may have changed, and with it the widgets that belong in the focus order.
  view_->buildKeyViewLoop();
}

// value() yields null for a row outside the list, so callers need only a null check.
QToolButton* YStartViewController::closeButtonAtRow(int row) const
{
  return closeButtons_.value(row);
}

// Returns a reference, so an unknown row gets a static default row view instead of a temporary.
const YTableRowViewWithColor& YStartViewController::rowViewForRow(int row) const
{
  static const YTableRowViewWithColor none;
  return row >= 0 && row < rowViews_.size() ? rowViews_[row] : none;
}

// Moves the hover look from one row to the next. Going from row 3 to row 4 clears 3 and marks 4; a
// negative row means there is nothing on that side to change.
void YStartViewController::tableViewOnMouseMovedToRow(YMouseTrackingTableView*, int row,
                                                      int previousRow, const QPoint&)
{
  // The upper bound matters too: the list may have been rebuilt with fewer rows since the mouse
  // was last seen.
  if (previousRow >= 0 && previousRow < rowViews_.size()) {
    if (entryTypeFromRow(previousRow) == CloudDriveEntry && closeButtonAtRow(previousRow))
      closeButtonAtRow(previousRow)->hide();
    rowViews_[previousRow].setNormalBackgroudColor(std::nullopt);
  }
  if (row >= 0 && row < rowViews_.size()) {
    if (entryTypeFromRow(row) == CloudDriveEntry && closeButtonAtRow(row))
      closeButtonAtRow(row)->show();
    rowViews_[row].setNormalBackgroudColor(YSColors::startEntryMouseHoverColor());
  }
  // The delegate paints the hover colour, and changing rowViews_ alone does not trigger a repaint.
  entryTableView_->viewport()->update();
}

void YStartViewController::cloudDriveEntryCloseBtnClicked(QToolButton* button)
{
  // The row is looked up at the click through the button itself, since sign-ins and sign-outs
  // renumber the rows.
  const int row = static_cast<int>(closeButtons_.indexOf(button));
  const CloudDriveClientPtr client = row >= 0 ? cloudDriveClientFromRow(row) : nullptr;
  if (!client)
    return;
  const QString question = LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_delete_confirm"))
                               .arg(YCloudDrive::cloudDriveEntryName(*client));
  if (!AVAlertConfirmString(question))
    return;
  // The row is not removed here; the list changes when onCloudDriveUnauthorized() rebuilds it.
  YCloudDrive::manager().unauthorizeForType(client->type(), client->accountId());
}

// Rebuilds the list for any sign-in, but moves the selection to the account only once set-up is
// over, so restored accounts do not pull the user away from Recent.
void YStartViewController::onCloudDriveAuthorized(const CloudDriveClientPtr& client)
{
  if (!built_)
    return;
  refreshCloudDriveClients();
  // Accounts restored during set-up are only listed.
  if (!YCloudDrive::isSetuped() || !client)
    return;
  // The row is asked for after the refresh, as sorting may have put the new account anywhere among
  // the others.
  selectRow(rowFromCloudDriveClient(client.get()));
}

// The client is not needed: reloadData() notices by itself whether the selected account is gone
// and falls back to Recent.
void YStartViewController::onCloudDriveUnauthorized(const CloudDriveClientPtr&)
{
  if (built_)
    refreshCloudDriveClients();
}
