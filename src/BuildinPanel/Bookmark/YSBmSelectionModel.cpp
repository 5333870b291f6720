/*
 * Lets Qt apply a selection change first, then deselects the rows that have a selected ancestor.
 */
#include "BuildinPanel/Bookmark/YSBmSelectionModel.h"

YSBmSelectionModel::YSBmSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{}

void YSBmSelectionModel::select(const QItemSelection& selection, SelectionFlags command)
{
  QItemSelectionModel::select(selection, command);
  if (filtering_)
    return;
  const QModelIndexList rows = selectedRows();
  if (rows.size() < 2)
    return;
  QItemSelection dropped;
  for (const QModelIndex& row : rows) {
    // The climb passes unselected levels: with A and its grandchild C selected, C is dropped
    // although B between them is not selected.
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent()) {
      if (isSelected(up)) {
        dropped.select(row, row);
        break;
      }
    }
  }
  if (dropped.isEmpty())
    return;
  filtering_ = true;
  QItemSelectionModel::select(dropped, Deselect);
  filtering_ = false;
}
