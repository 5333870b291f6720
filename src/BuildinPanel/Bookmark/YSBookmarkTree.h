// The outline of a bookmark panel. It keeps the selection from before the
// latest left press, so that the panel can tell a first click on a row
// from a click on the row that was already the only one selected.
#pragma once

#include "BuildinAction/YSDisclosureTree.h"

#include <QModelIndexList>

class YSBookmarkPanel;

class YSBookmarkTree final : public YSDisclosureTree {
  Q_OBJECT
public:
  explicit YSBookmarkTree(YSBookmarkPanel* panel);

  const QModelIndexList& oldSelectedRowIndexes() const { return oldSelectedRows_; }
  // True between a Meta press and its release: that click selects only.
  bool isActionSuppressed() const { return suppressAction_; }
  bool isEditing() const { return state() == EditingState; }

  // The shown rows in order and the row number of an index (-1 when it
  // is not shown).
  QModelIndexList shownRows() const;
  int rowOf(const QModelIndex& index) const;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

public:
  // Only the outline of a bookmark panel of this process starts drags that
  // are taken; the model checks what they carry.
  static bool isBookmarkOutline(const QObject* source);

protected:
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // The pointing hand over a row's icon or title, which a click performs;
  // a title being edited keeps the editor's cursor.
  void updateCursor(const QPoint& at);

  // Rows are dragged to move; the engine moves them and its notifications
  // change the rows, so the view never removes rows itself.
  void setupDragAndDrop();

private:
  YSBookmarkPanel* panel_;
  QModelIndexList oldSelectedRows_;
  bool suppressAction_ = false;
};
