// The bookmark tree's selection never holds a bookmark together with one
// of its descendants: the descendant is dropped, so every operation on the
// selection treats each subtree once.
#pragma once

#include <QItemSelectionModel>

class YSBmSelectionModel final : public QItemSelectionModel {
  Q_OBJECT
public:
  explicit YSBmSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

  using QItemSelectionModel::select;
  void select(const QItemSelection& selection, SelectionFlags command) override;

private:
  bool filtering_ = false;
};
