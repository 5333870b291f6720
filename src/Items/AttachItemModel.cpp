/*
 * Presents a folder's children as a flat list whose tiles are built on demand. A reload only
 * creates one empty slot per child; painting, data() and flags() all go through item(), which
 * fills a slot once and then reuses it. Call setSource before tiles are requested, since filled
 * ones keep the delegate they were given until the next reload.
 */
#include "Items/AttachItemModel.h"

AttachItemModel::AttachItemModel(QObject* parent) : QAbstractListModel(parent) {}

void AttachItemModel::setSource(PackageData* data, PortfolioCmdDelegate* delegate)
{
  data_ = data;
  delegate_ = delegate;
}

void AttachItemModel::reload(const PackageNode::Ptr& folder)
{
  beginResetModel();
  folder_ = folder;
  items_.clear();
  // The row count is fixed here, inside the reset, and stays the same until the next reload.
  items_.resize(folder ? size_t(folder->GetNumChildren()) : 0);
  endResetModel();
}

PackageNode::Ptr AttachItemModel::nodeAt(int row) const
{
  const PackageNode::Ptr folder = folder_.lock();
  return folder && row >= 0 && size_t(row) < items_.size() ? folder->GetChild(row) : nullptr;
}

AttachCollectionViewItem& AttachItemModel::item(int row)
{
  // at() throws for a row out of range, and a negative row becomes a huge index. The returned
  // reference is good only until a reload clears the slots.
  std::optional<AttachCollectionViewItem>& slot = items_.at(size_t(row));
  if (!slot) {
    slot.emplace();
    slot->SetItemData(nodeAt(row), data_, delegate_);
  }
  return *slot;
}

int AttachItemModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : int(items_.size());
}

QVariant AttachItemModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || size_t(index.row()) >= items_.size())
    return {};
  auto& tile = const_cast<AttachItemModel*>(this)->item(index.row());
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
    return tile.name();
  case Qt::DecorationRole:
    return tile.image();
  default:
    return {};
  }
}

Qt::ItemFlags AttachItemModel::flags(const QModelIndex& index) const
{
  // The invalid index stands for the space around the tiles, which accepts drops too.
  if (!index.isValid())
    return Qt::ItemIsDropEnabled;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  const PackageNode::Ptr node = nodeAt(index.row());
  if (node && node->IsFolder())
    flags |= Qt::ItemIsDropEnabled;
  if (const_cast<AttachItemModel*>(this)->item(index.row()).editable())
    flags |= Qt::ItemIsEditable;
  return flags;
}
