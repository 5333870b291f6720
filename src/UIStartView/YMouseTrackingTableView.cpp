/*
 * Keeps mouseInRow_ at the row under the pointer and passes pointer moves on to the delegate.
 * Viewport enter, move and leave events go through trackPointer; after a leave that still finds a
 * row under the pointer, a repeating timer polls the cursor position and reports a change of row.
 * Changes of the table's rows or size only drop a row number that is now past the end.
 */
#include "UIStartView/YMouseTrackingTableView.h"

#include "KeyboardNavigation/KeyboardNavigationRootView.h"

#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {
constexpr int kExitTimerMs = 100;
}

YMouseTrackingTableView::YMouseTrackingTableView(QWidget* parent)
    : QTableView(parent), cursorPosition_([] { return QCursor::pos(); })
{
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

YMouseTrackingTableView::~YMouseTrackingTableView()
{
  invalidateMouseExitTimer();
}

void YMouseTrackingTableView::setCursorPositionSource(std::function<QPoint()> source)
{
  cursorPosition_ = std::move(source);
}

QPoint YMouseTrackingTableView::pointerInViewport() const
{
  return viewport()->mapFromGlobal(cursorPosition_());
}

void YMouseTrackingTableView::updateTrackingAreas()
{
  checkMouseInRow();
}

// Drops a row number the model no longer has, without telling the delegate. A number still in
// range is kept even if other contents moved into that row.
void YMouseTrackingTableView::checkMouseInRow()
{
  if (!model() || mouseInRow_ >= model()->rowCount(rootIndex()))
    mouseInRow_ = -1;
}

bool YMouseTrackingTableView::viewportEvent(QEvent* event)
{
  switch (event->type()) {
  case QEvent::Enter:
    trackPointer(static_cast<QEnterEvent*>(event)->position().toPoint(), false);
    break;
  case QEvent::MouseMove:
    trackPointer(static_cast<QMouseEvent*>(event)->position().toPoint(), false);
    break;
  case QEvent::Leave:
    // A leave event carries no position, so the cursor is asked for it.
    trackPointer(pointerInViewport(), true);
    break;
  default:
    break;
  }
  return QTableView::viewportEvent(event);
}

void YMouseTrackingTableView::trackPointer(const QPoint& location, bool exited)
{
  // A new pointer event ends the polling; it starts again below if this one is a leave that needs
  // it.
  invalidateMouseExitTimer();
  const int previous = mouseInRow_;
  mouseInRow_ = viewport()->rect().contains(location) ? rowAt(location.y()) : -1;
  // mouseInRow_ is already the new row here, so a delegate that reads it agrees with the row
  // argument. Moves within one row are reported too.
  if (delegate_)
    delegate_->tableViewOnMouseMovedToRow(this, mouseInRow_, previous, location);
  // Still over a row after leaving: the pointer went onto a covering
  // widget, whose own leaving the viewport does not see.
  if (exited && mouseInRow_ >= 0)
    startMouseExitTimer();
}

void YMouseTrackingTableView::startMouseExitTimer()
{
  if (exitTimer_)
    return;
  exitTimer_ = new QTimer(this);
  exitTimer_->setInterval(kExitTimerMs);
  connect(exitTimer_, &QTimer::timeout, this, &YMouseTrackingTableView::onMouseExitTimer);
  exitTimer_->start();
}

void YMouseTrackingTableView::invalidateMouseExitTimer()
{
  delete exitTimer_;
  exitTimer_ = nullptr;
}

void YMouseTrackingTableView::onMouseExitTimer()
{
  const QPoint location = pointerInViewport();
  const int row = viewport()->rect().contains(location) ? rowAt(location.y()) : -1;
  if (row == mouseInRow_)
    return;
  const int previous = mouseInRow_;
  if (previous == -1)
    invalidateMouseExitTimer();
  mouseInRow_ = row;
  if (delegate_)
    delegate_->tableViewOnMouseMovedToRow(this, row, previous, location);
}

void YMouseTrackingTableView::mousePressEvent(QMouseEvent* event)
{
  activateWindow();
  QTableView::mousePressEvent(event);
}

void YMouseTrackingTableView::keyPressEvent(QKeyEvent* event)
{
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* root = qobject_cast<KeyboardNavigationRootView*>(w)) {
      if (root->handleKeyDownEvent(event))
        return;
      // Only the nearest root view is asked; if it declines, the key goes to the table itself.
      break;
    }
  }
  QTableView::keyPressEvent(event);
}

void YMouseTrackingTableView::resizeEvent(QResizeEvent* event)
{
  QTableView::resizeEvent(event);
  updateTrackingAreas();
}

void YMouseTrackingTableView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
  QTableView::rowsAboutToBeRemoved(parent, start, end);
  // The rows are still in the model at this point, so the count is checked from the event loop,
  // after the removal.
  QMetaObject::invokeMethod(this, &YMouseTrackingTableView::updateTrackingAreas,
                            Qt::QueuedConnection);
}

void YMouseTrackingTableView::reset()
{
  QTableView::reset();
  updateTrackingAreas();
}
