/*
 * Passes the outline's mouse and key events to the panel and lets the base view do the selecting,
 * editing and dragging. A press other than the right one first records the selection it finds, and
 * a Meta press also sets a flag; the panel can read both while it handles the click, until the
 * release clears the flag. Drags are filtered by their source before the base view, and through it
 * the model, sees them.
 */
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"

#include "BuildinPanel/Bookmark/YSBmItemDelegate.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

YSBookmarkTree::YSBookmarkTree(YSBookmarkPanel* panel) : YSDisclosureTree(panel), panel_(panel)
{
  viewport()->setMouseTracking(true);
  setupDragAndDrop();
}

QModelIndexList YSBookmarkTree::shownRows() const
{
  QModelIndexList rows;
  if (!model())
    return rows;
  // indexBelow steps over the children of closed rows. With A open over B and C, a following D is
  // row 3; with A closed it is row 1.
  for (QModelIndex row = model()->index(0, 0); row.isValid(); row = indexBelow(row))
    rows.append(row);
  return rows;
}

int YSBookmarkTree::rowOf(const QModelIndex& index) const
{
  // The list holds first-column indexes, so the index is brought to that column before the search.
  // The list is built anew on each call, which costs time in a long outline.
  return index.isValid() ? static_cast<int>(shownRows().indexOf(index.siblingAtColumn(0))) : -1;
}

void YSBookmarkTree::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::RightButton) {
    // The panel is told before the base view handles the press and may change the selection.
    // oldSelectedRows_ is left alone here.
    panel_->rightMouseDown(indexAt(event->position().toPoint()));
    QTreeView::mousePressEvent(event);
    return;
  }
  // Has to come before the base call, which changes the selection.
  oldSelectedRows_ = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier)) {
    // Selects the row without going to the bookmark, then offers the menu.
    suppressAction_ = true;
    QTreeView::mousePressEvent(event);
    panel_->popUpMenu(event->globalPosition().toPoint());
    return;
  }
  QTreeView::mousePressEvent(event);
}

void YSBookmarkTree::mouseReleaseEvent(QMouseEvent* event)
{
  QTreeView::mouseReleaseEvent(event);
  if (event->button() == Qt::RightButton)
    panel_->popUpMenu(event->globalPosition().toPoint());
  // Cleared only after the base call, because that call reports the click and the panel must still
  // find the flag set.
  suppressAction_ = false;
}

void YSBookmarkTree::mouseMoveEvent(QMouseEvent* event)
{
  QTreeView::mouseMoveEvent(event);
  updateCursor(event->position().toPoint());
}

void YSBookmarkTree::leaveEvent(QEvent* event)
{
  viewport()->unsetCursor();
  QTreeView::leaveEvent(event);
}

void YSBookmarkTree::updateCursor(const QPoint& at)
{
  const QModelIndex index = indexAt(at);
  if (index.isValid() && isEditing() && currentIndex() == index)
    return;
  const auto* delegate = qobject_cast<const YSBmItemDelegate*>(itemDelegate());
  bool overTarget = false;
  if (index.isValid() && delegate) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // initViewItemOption fills in the view's general settings; the rectangle has to be this row's
    // for the icon and title to be measured in the right place.
    option.rect = visualRect(index);
    overTarget = YSBmItemDelegate::iconRect(option.rect).contains(at) ||
                 delegate->titleRect(option, index).contains(at);
  }
  if (overTarget)
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
}

void YSBookmarkTree::keyPressEvent(QKeyEvent* event)
{
  // The panel sees each key first, and the base view then handles the same event as well.
  panel_->keyDown(event);
  QTreeView::keyPressEvent(event);
}

bool YSBookmarkTree::isBookmarkOutline(const QObject* source)
{
  // A drag from another application has a null source, for which the cast gives null, so it is
  // turned away too.
  return qobject_cast<const YSBookmarkTree*>(source) != nullptr;
}

void YSBookmarkTree::setupDragAndDrop()
{
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDragDropOverwriteMode(false);
}

void YSBookmarkTree::dragMoveEvent(QDragMoveEvent* event)
{
  if (!isBookmarkOutline(event->source())) {
    event->ignore();
    return;
  }
  QTreeView::dragMoveEvent(event);
}

void YSBookmarkTree::dropEvent(QDropEvent* event)
{
  if (!isBookmarkOutline(event->source())) {
    event->ignore();
    return;
  }
  QTreeView::dropEvent(event);
}
