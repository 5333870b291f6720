// The children of one folder as list items; each tile's shown data is
// filled the first time the tile is asked for.
#pragma once

#include "Items/AttachCollectionViewItem.h"
#include "Package/PackageNode.h"

#include <QAbstractListModel>

#include <memory>
#include <optional>
#include <vector>

class PackageData;
class PortfolioCmdDelegate;

class AttachItemModel : public QAbstractListModel {
  Q_OBJECT

public:
  explicit AttachItemModel(QObject* parent = nullptr);

  void setSource(PackageData* data, PortfolioCmdDelegate* delegate);
  // Shows folder's children afresh; none without a folder.
  void reload(const PackageNode::Ptr& folder);
  PackageNode::Ptr folder() const { return folder_.lock(); }
  PackageNode::Ptr nodeAt(int row) const;
  AttachCollectionViewItem& item(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  PackageData* data_ = nullptr;
  PortfolioCmdDelegate* delegate_ = nullptr;
  std::weak_ptr<PackageNode> folder_;
  std::vector<std::optional<AttachCollectionViewItem>> items_;
};
