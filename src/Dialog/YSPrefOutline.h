// The outline of the preferences window: the registered preference types
// with their pages below them, and a selection that a page may refuse to
// leave.
#pragma once

#include <QAbstractItemModel>
#include <QItemSelectionModel>

class YSPrefLeaveCheck;
class YSPrefPage;
class YSPrefType;

// Rows of the registry, read as they are asked for: types at the root in
// registration order, each type's pages below it.
class YSPrefOutlineModel final : public QAbstractItemModel {
  Q_OBJECT

public:
  using QAbstractItemModel::QAbstractItemModel;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The type of a type row, or the parent type of a page row.
  YSPrefType* typeOf(const QModelIndex& index) const;
  // The page of a page row, or a type row's first page; null otherwise.
  YSPrefPage* pageOf(const QModelIndex& index) const;
  QModelIndex indexOfType(const YSPrefType* type) const;
  QModelIndex indexOfPage(const YSPrefType* type, const YSPrefPage* page) const;
};

// Single selection that asks before it changes and never becomes empty
// once a row is chosen. A refused change leaves selection and current row
// where they were.
class YSPrefSelectionModel final : public QItemSelectionModel {
  Q_OBJECT

public:
  // check (not owned) outlives the model.
  YSPrefSelectionModel(QAbstractItemModel* model, YSPrefLeaveCheck* check,
                       QObject* parent = nullptr);

  void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override;
  void select(const QModelIndex& index, SelectionFlags command) override;
  void select(const QItemSelection& selection, SelectionFlags command) override;
  // Selects the row without asking (the window's own choice on opening).
  void selectWithoutCheck(const QModelIndex& index);

private:
  // Whether the command would select a row other than the selected one.
  bool changes(const QItemSelection& selection, SelectionFlags command) const;
  QModelIndex selectedRow() const;

  YSPrefLeaveCheck* check_;
  bool asked_ = false;
};
