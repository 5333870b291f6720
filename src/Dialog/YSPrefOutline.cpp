/*
 * Presents the preference registry as a two-level tree and guards the selection in it. An index
 * holds its parent type as internal pointer, null for a type row, and the model's lookups tell the
 * two levels apart by that alone. The selection model works out whether a command would change the
 * chosen row and, if so, consults the leave check before the base class acts. Its asked_ flag
 * marks a change already settled, so that the nested select() call goes straight through.
 */
#include "Dialog/YSPrefOutline.h"

#include "DVAPI/YSPrefPages.h"
#include "Dialog/YSPrefLeaveCheck.h"

namespace {

// Page rows carry their type; type rows carry nothing.
YSPrefType* parentTypeOf(const QModelIndex& index)
{
  return static_cast<YSPrefType*>(index.internalPointer());
}

} // namespace

QModelIndex YSPrefOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
  if (column != 0 || row < 0 || row >= rowCount(parent))
    return {};
  if (!parent.isValid())
    return createIndex(row, 0, nullptr);
  // rowCount is 0 below a page row, so a parent that gets this far is a type row and typeOf gives
  // its own type.
  return createIndex(row, 0, typeOf(parent));
}

QModelIndex YSPrefOutlineModel::parent(const QModelIndex& child) const
{
  if (!child.isValid() || !parentTypeOf(child))
    return {};
  return indexOfType(parentTypeOf(child));
}

int YSPrefOutlineModel::rowCount(const QModelIndex& parent) const
{
  if (!parent.isValid())
    return DVGetPrefTypeCount();
  // Tested before the lookup below, which would otherwise take a page's row number for a type's.
  if (parentTypeOf(parent))
    return 0;
  const YSPrefType* type = DVGetPrefType(parent.row());
  return type ? type->getPageCount() : 0;
}

int YSPrefOutlineModel::columnCount(const QModelIndex&) const
{
  return 1;
}

bool YSPrefOutlineModel::hasChildren(const QModelIndex& parent) const
{
  return rowCount(parent) > 0;
}

QVariant YSPrefOutlineModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || role != Qt::DisplayRole)
    return {};
  if (YSPrefType* type = parentTypeOf(index)) {
    const YSPrefPage* page = type->getPage(index.row());
    return page ? QVariant(page->subTitle) : QVariant();
  }
  const YSPrefType* type = DVGetPrefType(index.row());
  return type ? QVariant(type->title) : QVariant();
}

Qt::ItemFlags YSPrefOutlineModel::flags(const QModelIndex& index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (parentTypeOf(index))
    flags |= Qt::ItemNeverHasChildren;
  return flags;
}

YSPrefType* YSPrefOutlineModel::typeOf(const QModelIndex& index) const
{
  if (!index.isValid())
    return nullptr;
  if (YSPrefType* type = parentTypeOf(index))
    return type;
  return DVGetPrefType(index.row());
}

YSPrefPage* YSPrefOutlineModel::pageOf(const QModelIndex& index) const
{
  YSPrefType* type = typeOf(index);
  if (!type)
    return nullptr;
  // A type row stands for its first page, so choosing the heading also shows something.
  return type->getPage(parentTypeOf(index) ? index.row() : 0);
}

QModelIndex YSPrefOutlineModel::indexOfType(const YSPrefType* type) const
{
  for (int32_t row = 0; row < DVGetPrefTypeCount(); ++row) {
    if (DVGetPrefType(row) == type)
      return createIndex(row, 0, nullptr);
  }
  return {};
}

QModelIndex YSPrefOutlineModel::indexOfPage(const YSPrefType* type, const YSPrefPage* page) const
{
  // indexOfType compares pointers only, so a type that is not registered is turned away before it
  // is dereferenced.
  if (!type || !indexOfType(type).isValid())
    return {};
  for (int32_t row = 0; row < type->getPageCount(); ++row) {
    // Carries the same internal pointer as index() gives, so both indexes of a page compare equal.
    if (type->getPage(row) == page)
      return createIndex(row, 0, const_cast<YSPrefType*>(type));
  }
  return {};
}

YSPrefSelectionModel::YSPrefSelectionModel(QAbstractItemModel* model, YSPrefLeaveCheck* check,
                                           QObject* parent)
    : QItemSelectionModel(model, parent), check_(check)
{}

QModelIndex YSPrefSelectionModel::selectedRow() const
{
  const QModelIndexList rows = selectedIndexes();
  return rows.isEmpty() ? QModelIndex() : rows.first();
}

bool YSPrefSelectionModel::changes(const QItemSelection& selection, SelectionFlags command) const
{
  // Commands without any of these bits leave the selection as it is.
  if (!(command & (Select | Toggle | Deselect | Clear)))
    return false;
  const QModelIndexList wanted = selection.indexes();
  // An empty selection changes something only through Clear.
  if (wanted.isEmpty())
    return command & Clear;
  // Comparing the first index is enough for single selection in one column. ClearAndSelect on the
  // row already chosen is no change, so the page is not asked; a Deselect or Toggle on it counts
  // as one.
  return !(command & Select) || wanted.first() != selectedRow();
}

void YSPrefSelectionModel::setCurrentIndex(const QModelIndex& index, SelectionFlags command)
{
  // NoUpdate moves the current row only; the shown page stays, so there is nothing to ask.
  if (command == NoUpdate) {
    QItemSelectionModel::setCurrentIndex(index, command);
    return;
  }
  // Asked before the base runs: the base moves the current row even when select() declines, which
  // would leave the two on different rows.
  if (changes(QItemSelection(index, index), command) && !check_->mayLeaveShownPage())
    return;
  // The base selects through select(), which must not ask again.
  asked_ = true;
  QItemSelectionModel::setCurrentIndex(index, command);
  asked_ = false;
}

void YSPrefSelectionModel::select(const QModelIndex& index, SelectionFlags command)
{
  select(QItemSelection(index, index), command);
}

void YSPrefSelectionModel::select(const QItemSelection& selection, SelectionFlags command)
{
  // Reached with asked_ unset when the view selects directly, as opposed to through
  // setCurrentIndex.
  if (!asked_ && changes(selection, command)) {
    const QModelIndex selected = selectedRow();
    const QModelIndexList wanted = selection.indexes();
    // A row once chosen stays chosen: no click empties the list.
    const bool empties = selected.isValid() && (wanted.isEmpty() || !(command & Select));
    // A command that would empty the list is refused without asking the page: a Deselect on the
    // chosen row ends here.
    if (empties || !check_->mayLeaveShownPage()) {
      // A click moved the current row first; it goes back.
      if (selected.isValid())
        QItemSelectionModel::setCurrentIndex(selected, NoUpdate);
      return;
    }
  }
  QItemSelectionModel::select(selection, command);
}

void YSPrefSelectionModel::selectWithoutCheck(const QModelIndex& index)
{
  // The base calls the overridden select(), which lets the change pass while the flag is set.
  // Slots connected directly to selectionChanged also run before it is reset.
  asked_ = true;
  QItemSelectionModel::setCurrentIndex(index, ClearAndSelect);
  asked_ = false;
}
