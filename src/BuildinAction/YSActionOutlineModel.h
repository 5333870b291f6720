// An outline of action items for a QTreeView: the items answer for their
// children (an action item reads its detail lines when first asked), the
// invisible root stands for the null index.
#pragma once

#include <QAbstractItemModel>

#include <memory>

class YSActionBaseItem;

class YSActionOutlineModel : public QAbstractItemModel {
  Q_OBJECT

public:
  explicit YSActionOutlineModel(QObject* parent = nullptr);
  ~YSActionOutlineModel() override;

  YSActionBaseItem* root() const { return root_.get(); }
  // Replaces the tree; the view reloads.
  void setRoot(std::unique_ptr<YSActionBaseItem> root);
  // Null for the invisible root.
  YSActionBaseItem* itemAt(const QModelIndex& index) const;
  QModelIndex indexOf(YSActionBaseItem* item) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
  YSActionBaseItem* itemOrRoot(const QModelIndex& index) const;

  std::unique_ptr<YSActionBaseItem> root_;
};
