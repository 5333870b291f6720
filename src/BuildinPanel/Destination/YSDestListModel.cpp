/*
 * Holds a panel's rows and answers the table view from them, with sorting and the one editable
 * name field. The panel fills the rows with setItems and then changes them by name as
 * announcements arrive, so the model itself never writes to the document. A name typed by the user
 * goes from setData to the renamer, and the row changes only when the rename comes back through
 * setName. Editing is open for a single row at a time, held in editingRow_, which a reset, a
 * removal or the end of the edit clears.
 */
#include "BuildinPanel/Destination/YSDestListModel.h"

#include "Common/LocalizedString.h"

#include <algorithm>

YSDestListModel::YSDestListModel(YSDestRenamer* renamer, QObject* parent)
    : QAbstractTableModel(parent), renamer_(renamer)
{
  collator_.setNumericMode(true);
}

void YSDestListModel::setItems(std::vector<YSDestItem> items)
{
  beginResetModel();
  items_ = std::move(items);
  editingRow_ = -1;
  endResetModel();
}

const YSDestItem* YSDestListModel::itemAt(int row) const
{
  // The pointer goes into the vector, so it holds only until the rows next change.
  return row >= 0 && row < count() ? &items_[static_cast<size_t>(row)] : nullptr;
}

int YSDestListModel::rowOf(const QString& name) const
{
  for (int row = 0; row < count(); ++row)
    if (items_[static_cast<size_t>(row)].name == name)
      return row;
  return -1;
}

void YSDestListModel::append(const YSDestItem& item)
{
  beginInsertRows({}, count(), count());
  items_.push_back(item);
  endInsertRows();
}

void YSDestListModel::removeNames(const QStringList& names)
{
  std::vector<int> rows;
  // Rows are looked up before any is erased, and a name given twice counts once. Names at rows 2
  // and 5 are removed as 5, then 2.
  for (const QString& name : names) {
    const int row = rowOf(name);
    if (row >= 0 && std::find(rows.begin(), rows.end(), row) == rows.end())
      rows.push_back(row);
  }
  // From the bottom, so the rows still to go keep their numbers.
  std::sort(rows.rbegin(), rows.rend());
  for (const int row : rows) {
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
  }
  editingRow_ = -1;
}

void YSDestListModel::setPage(const QString& name, int32_t pageNum)
{
  const int row = rowOf(name);
  if (row < 0)
    return;
  items_[static_cast<size_t>(row)].pageNum = pageNum;
  rowChanged(row);
}

void YSDestListModel::setName(const QString& oldName, const QString& newName)
{
  const int row = rowOf(oldName);
  if (row < 0)
    return;
  items_[static_cast<size_t>(row)].name = newName;
  rowChanged(row);
}

namespace {

// The run of digits or of other characters that starts at i.
QStringView run(const QString& text, qsizetype i)
{
  const bool digits = text[i].isDigit();
  qsizetype end = i;
  while (end < text.size() && text[end].isDigit() == digits)
    ++end;
  return QStringView(text).mid(i, end - i);
}

QStringView withoutLeadingZeros(QStringView digits)
{
  while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
    digits = digits.mid(1);
  return digits;
}

} // namespace

// Walks both names run by run. For "s2" and "s10" the runs "s" are equal, then "2" is shorter than
// "10" and so the smaller number. Comparing lengths first, without leading zeros, avoids
// converting to an integer, so a long run of digits cannot overflow.
int YSDestListModel::compareNames(const QString& a, const QString& b) const
{
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const QStringView left = run(a, i), right = run(b, j);
    int order = 0;
    if (left.front().isDigit() && right.front().isDigit()) {
      const QStringView l = withoutLeadingZeros(left), r = withoutLeadingZeros(right);
      order = l.size() != r.size() ? (l.size() < r.size() ? -1 : 1) : l.compare(r);
    } else {
      order = collator_.compare(left, right);
    }
    if (order != 0)
      return order;
    i += left.size();
    j += right.size();
  }
  // One name is the start of the other, so the shorter goes first: "a" before "a1".
  if (i < a.size() || j < b.size())
    return i < a.size() ? 1 : -1;
  // The runs matched, yet the names may still differ in leading zeros, as "s02" and "s2" do; the
  // collator has the last word.
  return collator_.compare(a, b);
}

bool YSDestListModel::nameLess(const YSDestItem& a, const YSDestItem& b, bool ascending) const
{
  const int order = compareNames(a.name, b.name);
  return ascending ? order < 0 : order > 0;
}

bool YSDestListModel::pageLess(const YSDestItem& a, const YSDestItem& b, bool ascending) const
{
  // Rows without a page hold a negative number, so they come first when ascending and last when
  // descending. Rows of the same page are ordered by name in the same direction.
  if (a.pageNum != b.pageNum)
    return ascending ? a.pageNum < b.pageNum : a.pageNum > b.pageNum;
  return nameLess(a, b, ascending);
}

bool YSDestListModel::sortList(SortKind kind, bool byDefault)
{
  bool& direction = kind == kSortByName ? nameAscending_ : pageAscending_;
  // A reference into the member, so each column remembers its own direction, even when there are
  // no rows to sort.
  direction = byDefault ? true : !direction;
  if (items_.empty())
    return direction;
  const bool ascending = direction;
  emit layoutAboutToBeChanged();
  if (kind == kSortByName)
    std::stable_sort(items_.begin(), items_.end(), [&](const YSDestItem& a, const YSDestItem& b) {
      return nameLess(a, b, ascending);
    });
  else
    std::stable_sort(items_.begin(), items_.end(), [&](const YSDestItem& a, const YSDestItem& b) {
      return pageLess(a, b, ascending);
    });
  emit layoutChanged();
  return ascending;
}

int YSDestListModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : count();
}

int YSDestListModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : 2;
}

QVariant YSDestListModel::data(const QModelIndex& index, int role) const
{
  const YSDestItem* item = itemAt(index.row());
  if (!item || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
    return {};
  if (index.column() == kName)
    return item->name;
  if (role == Qt::ToolTipRole)
    return {};
  // Page 0 is shown as "1". The sum is made in 64 bits so that the largest page number cannot
  // overflow.
  return item->pageNum < 0 ? QStringLiteral(" ") : QString::number(int64_t(item->pageNum) + 1);
}

QVariant YSDestListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return {};
  return LocalizedString::Lookup(section == kName ? QStringLiteral("destination_panel_col_name")
                                                  : QStringLiteral("destination_panel_col_page"));
}

Qt::ItemFlags YSDestListModel::flags(const QModelIndex& index) const
{
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == kName && index.row() == editingRow_)
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool YSDestListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  const YSDestItem* item = itemAt(index.row());
  if (role != Qt::EditRole || index.column() != kName || !item)
    return false;
  // The field is read-only again once its edit ends.
  editingRow_ = -1;
  const QString typed = value.toString();
  if (typed == item->name)
    return false;
  // On success the row still waits for the announced change to bring the new name. A refusal
  // repaints the row, so the old name replaces the typed text.
  const bool renamed = renamer_ && renamer_->commitRename(index.row(), typed);
  if (!renamed)
    rowChanged(index.row());
  return renamed;
}

void YSDestListModel::rowChanged(int row)
{
  emit dataChanged(index(row, kName), index(row, kPage));
}
