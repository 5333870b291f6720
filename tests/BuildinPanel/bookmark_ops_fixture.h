// A shown bookmark panel over a test document, with rows picked by title,
// for the tests of the panel's editing and printing operations.
#pragma once

#include "bookmark_fixture.h"

#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"

#include <QItemSelectionModel>
#include <QStringList>

#include <memory>

namespace bookmark_test {

class BookmarkOpsTest : public BookmarkTest {
protected:
  // Loaded rows, shown or not.
  static QModelIndex rowOf(YSBookmarkPanel& panel, const QString& title,
                           const QModelIndex& parent = {})
  {
    YSBmTreeModel* model = panel.model();
    for (int i = 0; i < model->rowCount(parent); ++i) {
      const QModelIndex row = model->index(i, 0, parent);
      if (row.data().toString() == title)
        return row;
      if (const QModelIndex below = rowOf(panel, title, row); below.isValid())
        return below;
    }
    return {};
  }

  static void select(YSBookmarkPanel& panel, const QStringList& titles)
  {
    QItemSelection rows;
    for (const QString& title : titles) {
      const QModelIndex row = rowOf(panel, title);
      EXPECT_TRUE(row.isValid()) << title.toStdString();
      rows.select(row, row);
    }
    panel.outline()->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
  }
};

} // namespace bookmark_test
