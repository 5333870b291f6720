/*
 * Shows a document's named destinations in a table and lets the user make, delete, point, rename
 * and visit them. An edit first changes the document through YSDestStore and is then broadcast;
 * the panel's rows change when that announcement reaches destinationsChanged, the same way as in
 * the document's other panels. Mouse and key events pass through the table view, which settles the
 * selection before the panel acts on it. Renames start from renameDest, go through the model's
 * setData and come back here in commitRename.
 */
#include "BuildinPanel/Destination/YSDestinationPanel.h"

#include "BuildinAction/YuDestination.h"
#include "BuildinPanel/Destination/DestinationOps.h"
#include "BuildinPanel/Destination/DestinationPanel.h"
#include "BuildinPanel/Destination/YSDestListModel.h"
#include "BuildinPanel/Destination/YSDestStore.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// These changes can shift page numbers, so the page column has to be read again after them.
constexpr uint64_t kPageSetChanges = kYSDocPagesInserted | kYSDocPagesDeleted | kYSDocPagesMoved;

} // namespace

YSDestTableView::YSDestTableView(YSDestinationPanel* panel) : panel_(panel) {}

QList<int> YSDestTableView::selectedRowList() const
{
  QList<int> rows;
  if (!selectionModel())
    return rows;
  for (const QModelIndex& index : selectionModel()->selectedRows())
    rows.append(index.row());
  // The selection model lists rows in no promised order; callers get them from top to bottom.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void YSDestTableView::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::RightButton) {
    // The panel settles the selection on the press, so the menu that opens on release is chosen
    // for the right rows. Below the last row the index is invalid and the row is -1.
    panel_->rightMousePressed(indexAt(event->position().toPoint()).row());
    QTableView::mousePressEvent(event);
    return;
  }
  if (event->button() == Qt::LeftButton)
    oldSelectedRows_ = selectedRowList();
  QTableView::mousePressEvent(event);
  // A Control click of the Mac keyboard (Meta in Qt) asks for the menu.
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier))
    panel_->popUpMenu(event->globalPosition().toPoint());
}

void YSDestTableView::mouseReleaseEvent(QMouseEvent* event)
{
  QTableView::mouseReleaseEvent(event);
  if (event->button() == Qt::RightButton)
    panel_->popUpMenu(event->globalPosition().toPoint());
}

void YSDestTableView::keyPressEvent(QKeyEvent* event)
{
  // While a name is being edited these keys belong to the text field and must not delete the
  // destination.
  if (state() != EditingState &&
      (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && panel_->canDelDest())
    panel_->delDest();
  QTableView::keyPressEvent(event);
}

// A null document gives an empty panel that observes nothing.
YSDestinationPanel::YSDestinationPanel(DVDoc doc, QWidget* parent)
    : QWidget(parent), dvDoc_(doc), pdDoc_(doc ? DVDocGetDDDoc(doc) : nullptr),
      model_(new YSDestListModel(this, this)), table_(new YSDestTableView(this)),
      untitledName_(localized("destination_untitled_name"))
{
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The view never starts an edit by itself; renameDest is the way in, so the conditions for
  // renaming are met first.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setFocusPolicy(Qt::StrongFocus);
  table_->setTextElideMode(Qt::ElideRight);
  table_->setShowGrid(false);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setFixedHeight(30);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->setColumnWidth(YSDestListModel::kName, 150);
  table_->setColumnWidth(YSDestListModel::kPage, 150);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);

  renameTimer_.setSingleShot(true);
  // Waiting for the double-click interval gives a second click time to turn the rename into a
  // jump.
  renameTimer_.setInterval(QApplication::doubleClickInterval());
  connect(&renameTimer_, &QTimer::timeout, this, [this] { renameDest(); });
  connect(table_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { singleClicked(index.row()); });
  connect(table_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { doubleClicked(index.row()); });
  // A header click flips the direction of its column, unlike the sort commands.
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    sortList(section == YSDestListModel::kName ? YSDestListModel::kSortByName
                                               : YSDestListModel::kSortByPage,
             false);
  });

  loadDests();
  if (pdDoc_)
    changes_ = YSDocChanges::observe(pdDoc_, [this](const YSDocChange& change) {
      // A destination change says which row to touch. Page changes carry no such detail, so the
      // whole list is read again, and only if the operation succeeded.
      if (change.flags & kYSDocDestinations)
        destinationsChanged(change);
      else if ((change.flags & kPageSetChanges) && change.error == 0)
        reloadDestinations();
    });
}

YSDestinationPanel::~YSDestinationPanel()
{
  // Observing ends first, so no change can reach the panel while its members are being destroyed.
  changes_.reset();
}

void YSDestinationPanel::destinationsChanged(const YSDocChange& change)
{
  // The names are copied, since the change only points to them.
  QStringList names;
  if (change.destNames)
    for (const std::string& name : *change.destNames)
      names.append(QString::fromStdString(name));
  switch (change.destKind) {
  case kYSDestAdded:
    if (!names.isEmpty())
      newDestItem(names.first(), change.firstPage);
    break;
  case kYSDestRemoved:
    delDestItems(names);
    break;
  case kYSDestPointed:
    if (!names.isEmpty())
      updateDestItem(names.first(), change.firstPage);
    break;
  case kYSDestRenamed:
    // A rename carries the old name and then the new one; any other number is ignored.
    if (names.size() == 2)
      updateDestItem(names[0], names[1]);
    break;
  case kYSDestReread:
    reloadDestinations();
    break;
  case kYSDestHeld:
  case kYSDestReleased:
    setLockUpdate(change.destKind == kYSDestHeld);
    break;
  default:
    break;
  }
}

void YSDestinationPanel::loadDests()
{
  // The model reset drops the selection, and the rows come back in tree order, whatever sort was
  // used before.
  model_->setItems(YSDestStore::load(pdDoc_));
}

void YSDestinationPanel::reloadDestinations()
{
  // Only the full reread is held back by the lock. Changes to single rows still reach the model.
  if (lockUpdate_)
    return;
  loadDests();
}

int YSDestinationPanel::getSelectedCount() const
{
  return static_cast<int>(table_->selectedRowList().size());
}

int YSDestinationPanel::getDestCount() const
{
  return model_->count();
}

bool YSDestinationPanel::canEdit() const
{
  return DestinationsEditable(dvDoc_);
}

bool YSDestinationPanel::canNewDest() const
{
  return canEdit();
}

bool YSDestinationPanel::canDelDest() const
{
  // The selection is checked first, so permission is asked only when there is something to delete.
  return getSelectedCount() > 0 && canEdit();
}

bool YSDestinationPanel::canRenameDest() const
{
  return getSelectedCount() == 1 && canEdit();
}

bool YSDestinationPanel::canSetDest() const
{
  return canRenameDest();
}

bool YSDestinationPanel::canGotoDest() const
{
  // Visiting a destination changes nothing in the document, so editing rights are not needed.
  return getSelectedCount() == 1;
}

const YSDestItem* YSDestinationPanel::findDestByName(const QString& name) const
{
  // An unknown name gives row -1, for which itemAt answers null.
  return model_->itemAt(model_->rowOf(name));
}

int YSDestinationPanel::getRowIndexByName(const QString& name) const
{
  return model_->rowOf(name);
}

QString YSDestinationPanel::getNewTitle()
{
  // A name the rows show is taken too, stored or not.
  QStringList shown;
  for (const YSDestItem& item : model_->items())
    shown.append(item.name);
  // untitledIndex_ is kept between calls: after number 3 the next one tried is 4, even if 1 has
  // been deleted since.
  return NextFreeDestinationName(pdDoc_, untitledName_, untitledIndex_, shown);
}

void YSDestinationPanel::getSelection(QStringList& names) const
{
  for (const int row : table_->selectedRowList())
    if (const YSDestItem* item = model_->itemAt(row))
      names.append(item->name);
}

void YSDestinationPanel::setSelection(const QStringList& names)
{
  QItemSelection selection;
  for (int row = 0; row < model_->count(); ++row)
    if (names.contains(model_->itemAt(row)->name))
      selection.select(model_->index(row, 0), model_->index(row, 1));
  // When none of the names is listed any more, the current selection is left alone.
  if (!selection.isEmpty())
    table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
}

void YSDestinationPanel::selectOnly(int row)
{
  table_->selectionModel()->select(model_->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The current row moves as well, for the keyboard and the editor; NoUpdate keeps this from
  // touching the selection just made.
  table_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

DDViewDest YSDestinationPanel::getPDViewDest() const
{
  return DestinationAtCurrentView(dvDoc_);
}

bool YSDestinationPanel::newDest(const QString& name)
{
  return YSDestStore::put(pdDoc_, name, getPDViewDest(), true);
}

bool YSDestinationPanel::delDest(const QString& name)
{
  return YSDestStore::remove(pdDoc_, name);
}

bool YSDestinationPanel::setDest(const QString& name)
{
  // Without create, since a row to be pointed elsewhere comes from a tree that should already
  // exist.
  return YSDestStore::put(pdDoc_, name, getPDViewDest(), false);
}

bool YSDestinationPanel::renameDest(const QString& oldName, const QString& newName)
{
  if (oldName.isEmpty() || newName.isEmpty())
    return false;
  // A stored name the rows do not show yet is taken too: the rename would
  // overwrite that destination.
  if (findDestByName(newName) || YSDestStore::contains(pdDoc_, newName)) {
    AVAlertNoteString(localized("destination_alert_name_exist"));
    return false;
  }
  return YSDestStore::rename(pdDoc_, oldName, newName);
}

void YSDestinationPanel::newDest()
{
  if (!NewDestinationAtView(dvDoc_, getNewTitle()))
    return;
  // The announcement has appended the new row at the end, whatever the sort order, so the last row
  // is the one to select and open for renaming.
  if (model_->count() > 0) {
    selectOnly(model_->count() - 1);
    renameDest();
  }
}

void YSDestinationPanel::delDest()
{
  const int selected = getSelectedCount();
  if (selected < 1)
    return;
  const QString message =
      localized(selected == 1 ? "destination_confirm_delete" : "destination_confirm_delete_multi");
  if (AVAlertString(4, message, localized("generic_yes"), localized("generic_no"), QString(), 0) !=
      1)
    return;
  // The names are gathered before anything is removed, because the announcement at the end changes
  // the rows they come from.
  QStringList names;
  getSelection(names);
  QStringList removed;
  // Only names that the store removed are announced; one that failed keeps its row.
  for (const QString& name : names)
    if (delDest(name))
      removed.append(name);
  if (!removed.isEmpty())
    BroadcastDeleteDests(pdDoc_, removed);
}

void YSDestinationPanel::setDest()
{
  const QList<int> rows = table_->selectedRowList();
  if (rows.size() != 1)
    return;
  // A copy, since announcing the change alters the model's rows.
  const YSDestItem item = *model_->itemAt(rows.first());
  if (!setDest(item.name))
    return;
  // The page is read back from the document. If only the position or zoom on the same page
  // changed, the row looks the same and nothing is announced.
  const int32_t page = YSDestStore::pageOf(pdDoc_, YSDestStore::resolve(pdDoc_, item.name));
  if (page != item.pageNum)
    BroadcastSetDest(pdDoc_, {item.name, page});
}

void YSDestinationPanel::gotoDest()
{
  const QList<int> rows = table_->selectedRowList();
  if (rows.size() == 1)
    gotoDest(*model_->itemAt(rows.first()));
}

void YSDestinationPanel::gotoDest(const YSDestItem& item)
{
  // A row whose destination has no page cannot be visited.
  if (item.pageNum < 0 || !pdDoc_)
    return;
  int32_t pageCount = 0;
  DURING
  pageCount = DDDocGetNumPages(pdDoc_);
  HANDLER
  return;
  END_HANDLER
  if (item.pageNum >= pageCount) {
    AVAlertNoteString(
        YSLocalizedFormat("error_pagenum_not_exist", {QString::number(item.pageNum + 1)}));
    return;
  }
  _t_DVDestInfo info = YuNewDestInfo();
  // The listed page is the fallback: if the stored destination no longer resolves, the jump still
  // goes to that page with the default settings. An error on the way ends the jump quietly, and
  // the info is destroyed in either case.
  info.pageNum = item.pageNum;
  DURING
  const DDViewDest dest = YSDestStore::resolve(pdDoc_, item.name);
  if (DDViewDestIsValid(dest))
    DDViewDestGetAttr(dest, &info.pageNum, &info.fitType, &info.destRect, &info.zoom);
  DVPageViewUseDestInfo(DVDocGetPageView(dvDoc_), &info);
  HANDLER
  END_HANDLER
  DVDestInfoDestroy(&info);
}

bool YSDestinationPanel::isRenaming() const
{
  return table_->isEditing();
}

void YSDestinationPanel::renameDest()
{
  // A rename still waiting on the timer would otherwise start a second edit.
  renameTimer_.stop();
  const QList<int> rows = table_->selectedRowList();
  if (rows.size() != 1)
    return;
  const QModelIndex index = model_->index(rows.first(), YSDestListModel::kName);
  // Must come before edit: the model marks only this row's name as editable, and the view opens no
  // editor on a cell that is not.
  model_->setEditingRow(index.row());
  table_->setCurrentIndex(index);
  table_->edit(index);
}

void YSDestinationPanel::endEditingDestName()
{
  // The open editor's text is committed first, so it goes through setData as if the user had
  // finished it; then focus leaves the field and the row is closed to editing.
  if (isRenaming())
    if (QWidget* editor = table_->indexWidget(table_->currentIndex()))
      emit table_->itemDelegate()->commitData(editor);
  if (QWidget* focused = QApplication::focusWidget(); focused && table_->isAncestorOf(focused))
    table_->setFocus();
  model_->setEditingRow(-1);
}

bool YSDestinationPanel::commitRename(int row, const QString& typed)
{
  const YSDestItem* item = model_->itemAt(row);
  if (!item)
    return false;
  // Copied because the item lives in the model, and the broadcast below may change its name.
  const QString oldName = item->name;
  if (renameDest(oldName, typed)) {
    BroadcastRenameDest(pdDoc_, {oldName, typed});
    return true;
  }
  // Deferred: the view is still closing the editor of this row.
  QTimer::singleShot(0, this, [this, oldName] {
    // The row is looked up again by name, since rows can move or go before this runs. With the
    // panel as context, the call is dropped if the panel is gone by then.
    const int at = model_->rowOf(oldName);
    if (at >= 0)
      selectOnly(at);
  });
  return false;
}

void YSDestinationPanel::sortList(int kind, bool byDefault)
{
  if (kind != YSDestListModel::kSortByName && kind != YSDestListModel::kSortByPage)
    return;
  // The sort moves the items but not the selected row numbers, so the selection is remembered by
  // name and made again afterwards.
  QStringList selected;
  getSelection(selected);
  model_->sortList(static_cast<YSDestListModel::SortKind>(kind), byDefault);
  table_->clearSelection();
  setSelection(selected);
}

void YSDestinationPanel::newDestItem(const QString& name, int32_t pageNum)
{
  // Appended at the end even in a sorted list; newDest relies on finding it there.
  model_->append({name, pageNum});
}

void YSDestinationPanel::delDestItems(const QStringList& names)
{
  model_->removeNames(names);
}

void YSDestinationPanel::updateDestItem(const QString& name, int32_t pageNum)
{
  model_->setPage(name, pageNum);
}

void YSDestinationPanel::updateDestItem(const QString& oldName, const QString& newName)
{
  model_->setName(oldName, newName);
}

void YSDestinationPanel::singleClicked(int row)
{
  const QList<int> rows = table_->selectedRowList();
  const QList<int>& before = table_->oldSelectedRows();
  // The row must have been the only one selected both before and after the click. The first click
  // on a row just selects it; a later one starts the timer for renaming.
  if (row >= 0 && rows.size() == 1 && rows.first() == row && before.size() == 1 &&
      before.first() == row && canRenameDest())
    renameTimer_.start();
}

void YSDestinationPanel::doubleClicked(int row)
{
  // The first click of the pair may have started the rename timer; stopping it lets the jump
  // happen without an editor opening.
  renameTimer_.stop();
  if (const YSDestItem* item = model_->itemAt(row))
    gotoDest(YSDestItem(*item));
}

void YSDestinationPanel::rightMousePressed(int row)
{
  // A press on the empty area ends any edit and clears the selection, which leads popUpMenu to the
  // options menu. A press on an unselected row selects that row alone, while one inside the
  // selection keeps all its rows for the menu.
  if (row < 0) {
    endEditingDestName();
    table_->clearSelection();
  } else if (!table_->selectedRowList().contains(row)) {
    selectOnly(row);
  }
}

void YSDestinationPanel::popUpMenu(const QPoint& globalPos)
{
  PopUpDestinationMenu(getSelectedCount() > 0, globalPos);
}
