/*
 * Presents the item tree to Qt's views. Each index carries a raw pointer to its item, and rows and
 * parents are worked out from the tree on demand, so nothing is cached here. The pointers hold
 * only as long as the items do, which is why the tree is swapped inside a model reset.
 */
#include "BuildinAction/YSActionOutlineModel.h"

#include "BuildinAction/YSActionItems.h"

#include <QFont>

YSActionOutlineModel::YSActionOutlineModel(QObject* parent)
    : QAbstractItemModel(parent), root_(std::make_unique<YSActionBaseItem>())
{}

YSActionOutlineModel::~YSActionOutlineModel() = default;

void YSActionOutlineModel::setRoot(std::unique_ptr<YSActionBaseItem> root)
{
  beginResetModel();
  // The old tree dies here, between the two reset calls that make views drop their indexes. A null
  // root becomes an empty item, so itemOrRoot can count on having one.
  root_ = root ? std::move(root) : std::make_unique<YSActionBaseItem>();
  endResetModel();
}

YSActionBaseItem* YSActionOutlineModel::itemAt(const QModelIndex& index) const
{
  return index.isValid() ? static_cast<YSActionBaseItem*>(index.internalPointer()) : nullptr;
}

YSActionBaseItem* YSActionOutlineModel::itemOrRoot(const QModelIndex& index) const
{
  YSActionBaseItem* item = itemAt(index);
  return item ? item : root_.get();
}

QModelIndex YSActionOutlineModel::indexOf(YSActionBaseItem* item) const
{
  // The root has no index of its own; parent() therefore answers the null index for a top-level
  // item, as Qt expects.
  if (!item || item == root_.get() || !item->parentItem())
    return {};
  const int64_t row = item->parentItem()->indexOfChild(item);
  return row < 0 ? QModelIndex() : createIndex(static_cast<int>(row), 0, item);
}

QModelIndex YSActionOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
  if (column != 0)
    return {};
  YSActionBaseItem* child = itemOrRoot(parent)->childAtIndex(row);
  return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex YSActionOutlineModel::parent(const QModelIndex& child) const
{
  YSActionBaseItem* item = itemAt(child);
  return item ? indexOf(item->parentItem()) : QModelIndex();
}

int YSActionOutlineModel::rowCount(const QModelIndex& parent) const
{
  if (parent.column() > 0)
    return 0;
  return static_cast<int>(itemOrRoot(parent)->numberOfChildren());
}

int YSActionOutlineModel::columnCount(const QModelIndex&) const
{
  return 1;
}

bool YSActionOutlineModel::hasChildren(const QModelIndex& parent) const
{
  // Asking an action item this loads its details, so a row gets an expansion arrow only if it has
  // lines to show.
  return itemOrRoot(parent)->isExpandable();
}

QVariant YSActionOutlineModel::data(const QModelIndex& index, int role) const
{
  const YSActionBaseItem* item = itemAt(index);
  if (!item)
    return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
    return item->rowText();
  // The delegate's size hint uses this font too, so measured and drawn widths agree.
  if (role == Qt::FontRole) {
    QFont font;
    font.setPointSizeF(13.0);
    return font;
  }
  return {};
}
