/*
 * Turns mouse, key, menu and drag events into calls on the controller, and on the delegate for
 * deleting and for the menu. QTableView still does the plain selecting and runs the drag, but drag
 * moves and drops are not passed on to it: the controller's answer decides them. Either pointer
 * may be null, and the calls on it are then skipped. Menu requests from mouse and keyboard meet in
 * popUpMenuAt(), which picks the point, gets the menu from menuForEvent(), runs it and releases
 * it.
 */
#include "UIPortfolio/AttachTableView.h"

#include "Menu/DVMenu.h"
#include "Menu/DVMenuPopUp.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/YSPortfolioDetailViewController.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

AttachTableView::AttachTableView(QWidget* parent) : QTableView(parent)
{
  setObjectName(QStringLiteral("AttachTableView"));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Edits start only through the view's own delayed start.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setShowGrid(false);
  setWordWrap(false);
  verticalHeader()->hide();
  // The header shows the arrow and takes clicks, but QTableView's own sorting is not turned on
  // here.
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  runMenu_ = [](_t_DVMenu menu, const QPoint& global) {
    DVMenuDoPopUp(menu, int16_t(global.x()), int16_t(global.y()), 0, 0);
  };
}

void AttachTableView::mousePressEvent(QMouseEvent* event)
{
  const QModelIndex at = indexAt(event->position().toPoint());
  // Read before the base class handles the press, because that changes the selection. A first
  // click thus only selects the row, and a second plain one reaches the controller. With Shift or
  // Ctrl held, a click stays a selection change.
  const bool wasSelected =
      at.isValid() && selectionModel() && selectionModel()->isRowSelected(at.row(), QModelIndex());
  QTableView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && wasSelected && mController &&
      event->modifiers() == Qt::NoModifier)
    mController->OnLeftClickItem(at.row(), at.column());
}

void AttachTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
  const QModelIndex at = indexAt(event->position().toPoint());
  // The first press of the double click has normally selected the row by now, so one double click
  // on an unselected row is enough.
  const bool wasSelected =
      at.isValid() && selectionModel() && selectionModel()->isRowSelected(at.row(), QModelIndex());
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && wasSelected && mController)
    mController->OnNavDoubleClick(at.row());
}

void AttachTableView::keyPressEvent(QKeyEvent* event)
{
  if (mController) {
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      if (mDelegate)
        mDelegate->DeleteSelectedItems();
      // The key counts as handled even with no delegate, so it does not travel on to the parent.
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With nothing selected the controller gets -1 instead of a row.
      mController->OnNavDoubleClick(selectionModel() && selectionModel()->hasSelection()
                                        ? selectionModel()->selectedRows().front().row()
                                        : -1);
      event->accept();
      return;
    case Qt::Key_F2:
      mController->EditCurrentCell();
      return;
    case Qt::Key_Menu:
      popUpMenuAt(QPoint(-1, -1));
      event->accept();
      return;
    case Qt::Key_F10:
      // Only Shift+F10 asks for the menu; plain F10 goes on to the base class.
      if (event->modifiers() & Qt::ShiftModifier) {
        popUpMenuAt(QPoint(-1, -1));
        return;
      }
      break;
    default:
      break;
    }
  }
  QTableView::keyPressEvent(event);
}

_t_DVMenu AttachTableView::menuForEvent(const QPoint& pos)
{
  // The selection is settled before the menu is asked for. Off the rows the index is invalid and
  // the controller gets -1.
  if (mController)
    mController->SelectForMenu(indexAt(pos).row());
  return mDelegate ? mDelegate->GetMenu(kContextMenuRButton, kContextMenuFromDetail) : nullptr;
}

void AttachTableView::contextMenuEvent(QContextMenuEvent* event)
{
  popUpMenuAt(event->reason() == QContextMenuEvent::Mouse ? event->pos() : QPoint(-1, -1));
  event->accept();
}

// From the keyboard the menu is the first selected row's, shown by it.
void AttachTableView::popUpMenuAt(const QPoint& pos)
{
  QPoint at = pos;
  // A negative x marks a request without a mouse point. The point chosen here stays in viewport
  // coordinates, as menuForEvent() needs, and is mapped to the screen only for the runner.
  if (at.x() < 0) {
    const QModelIndexList rows =
        selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    at = rows.isEmpty() ? QPoint(4, 4) : visualRect(rows.front()).center();
  }
  _t_DVMenu menu = menuForEvent(at);
  if (!menu)
    return;
  if (runMenu_)
    runMenu_(menu, viewport()->mapToGlobal(at));
  // Released whether or not a runner showed it, so a runner must be done with the menu when it
  // returns.
  DVMenuRelease(menu);
}

void AttachTableView::startDrag(Qt::DropActions supportedActions)
{
  // The base call runs the whole drag and returns only when it is over, so the controller has to
  // be told first.
  if (mController)
    mController->WillStartDrag();
  QTableView::startDrag(supportedActions);
}

void AttachTableView::dragEnterEvent(QDragEnterEvent* event)
{
  // An enter event is also a move event, so one check answers both.
  dragMoveEvent(event);
}

void AttachTableView::dragMoveEvent(QDragMoveEvent* event)
{
  const Qt::DropAction action =
      mController ? mController->ValidateDrop(event, indexAt(event->position().toPoint()).row())
                  : Qt::IgnoreAction;
  if (action == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  event->setDropAction(action);
  event->accept();
}

void AttachTableView::dropEvent(QDropEvent* event)
{
  // The base class is not called, so the model's own drop handling does not run. Row -1 means the
  // drop fell outside the rows.
  const bool taken =
      mController && mController->AcceptDrop(event, indexAt(event->position().toPoint()).row());
  if (taken)
    event->acceptProposedAction();
  else
    event->ignore();
}
