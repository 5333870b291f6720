/*
 * Answers Qt's queries about the table from its own column list and from the Source callbacks,
 * which are asked anew on each read, so no cell text is stored here. A callback left empty gives
 * zero rows or empty cells. The pair editRow_ and editColumn_ names the one cell flags() marks
 * editable. When the data behind the callbacks changes, the owner has to call reload() or
 * reloadCell(), or attached views are not told.
 */
#include "UIPortfolio/AttachTableModel.h"

#include <QIcon>
#include <QMimeData>

#include <set>

AttachTableModel::AttachTableModel(Source source, QObject* parent)
    : QAbstractTableModel(parent), source_(std::move(source))
{}

void AttachTableModel::setColumns(std::vector<AttachColumn> columns)
{
  beginResetModel();
  columns_ = std::move(columns);
  // The open cell is named by position, which may point at another field once the columns change.
  editRow_ = editColumn_ = -1;
  endResetModel();
}

int AttachTableModel::columnOf(const QString& identifier) const
{
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].identifier == identifier)
      return int(i);
  return -1;
}

QString AttachTableModel::identifierAt(int column) const
{
  return column >= 0 && size_t(column) < columns_.size() ? columns_[size_t(column)].identifier
                                                         : QString();
}

void AttachTableModel::setEditingCell(int row, int column)
{
  // No signal goes out: flags() reads the pair when a view asks, so the cell must be set before
  // its edit starts. A pair of -1, -1 matches no valid index and closes every cell.
  editRow_ = row;
  editColumn_ = column;
}

void AttachTableModel::reload()
{
  beginResetModel();
  editRow_ = editColumn_ = -1;
  endResetModel();
}

void AttachTableModel::reloadCell(int row, int column)
{
  const QModelIndex at = index(row, column);
  if (at.isValid())
    emit dataChanged(at, at);
}

int AttachTableModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() || !source_.rowCount ? 0 : source_.rowCount();
}

int AttachTableModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : int(columns_.size());
}

QVariant AttachTableModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid())
    return {};
  const QString& id = columns_[size_t(index.column())].identifier;
  // Column 0 is the picture column by position, whatever its identifier. It answers only the
  // decoration role, the other columns only text.
  const bool thumbnail = index.column() == 0;
  if (role == Qt::DecorationRole && thumbnail && source_.icon)
    return source_.icon(index.row());
  if ((role == Qt::DisplayRole || role == Qt::EditRole) && !thumbnail && source_.text)
    return source_.text(index.row(), id);
  return {};
}

QVariant AttachTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= columns_.size())
    return {};
  if (role == Qt::DisplayRole)
    return columns_[size_t(section)].title;
  // A column sorts descending first.
  if (role == Qt::InitialSortOrderRole)
    return int(Qt::DescendingOrder);
  return {};
}

Qt::ItemFlags AttachTableModel::flags(const QModelIndex& index) const
{
  // The invalid index stands for the area outside the rows, which takes drops too.
  if (!index.isValid())
    return Qt::ItemIsDropEnabled;
  Qt::ItemFlags out =
      Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  if (index.row() == editRow_ && index.column() == editColumn_)
    out |= Qt::ItemIsEditable;
  return out;
}

// The editor's text goes to the view when the edit ends, never here.
bool AttachTableModel::setData(const QModelIndex&, const QVariant&, int)
{
  return false;
}

QStringList AttachTableModel::mimeTypes() const
{
  return {QStringLiteral("text/plain")};
}

QMimeData* AttachTableModel::mimeData(const QModelIndexList& indexes) const
{
  std::set<int> rows;
  for (const QModelIndex& at : indexes)
    if (at.isValid())
      rows.insert(at.row());
  QStringList lines;
  for (int row : rows)
    lines << QString::asprintf("%d", row);
  auto* out = new QMimeData;
  out->setText(lines.join(QLatin1Char('\n')));
  return out;
}
