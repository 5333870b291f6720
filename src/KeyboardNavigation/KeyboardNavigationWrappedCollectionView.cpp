/*
 * Shows a list whose focus ring is painted by a sibling widget laid on top, and keeps that sibling
 * in step with the list's geometry, visibility and focus. The list needs a parent before
 * createFocusRingWrapperView() is called, since the ring becomes a child of that parent. Key
 * presses go to the enclosing root view first, then to the rules here, and last to QListView.
 */
#include "KeyboardNavigation/KeyboardNavigationWrappedCollectionView.h"

#include "KeyboardNavigation/KeyboardNavigationFocusRingWrapperView.h"
#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QKeyEvent>

KeyboardNavigationWrappedCollectionView::KeyboardNavigationWrappedCollectionView(QWidget* parent)
    : QListView(parent)
{
  setFocusPolicy(Qt::StrongFocus);
}

void KeyboardNavigationWrappedCollectionView::createFocusRingWrapperView()
{
  QWidget* holder = parentWidget();
  // Without a parent nothing is created, and a repeated call keeps the existing ring.
  if (!holder || mContainerView)
    return;
  auto* ring = new KeyboardNavigationFocusRingWrapperView(holder);
  ring->setContainedView(this);
  mContainerView = ring;
  // isNavigationEnabled() reads this type as off, so the view starts with navigation off.
  NSViewClassCheckExt::setFocusRingType(this, NSViewClassCheckExt::FocusRingTypeNone);
  // Moves and resizes before this point had no ring to act on, so it is placed now.
  syncContainer();
}

void KeyboardNavigationWrappedCollectionView::syncContainer()
{
  if (!mContainerView)
    return;
  // Pinned to this view's edges and kept above it.
  mContainerView->setGeometry(geometry());
  // Asks whether the list itself is hidden within its parent, so a parent that is not on screen
  // yet does not hide the ring.
  mContainerView->setVisible(isVisibleTo(parentWidget()));
  mContainerView->raise();
  mContainerView->update();
}

bool KeyboardNavigationWrappedCollectionView::isNavigationEnabled() const
{
  return NSViewClassCheckExt::focusRingType(this) != NSViewClassCheckExt::FocusRingTypeNone;
}

void KeyboardNavigationWrappedCollectionView::noteFocusRingMaskChanged()
{
  // The ring is a separate widget, so repainting the list alone would leave it stale.
  update();
  if (mContainerView)
    mContainerView->update();
}

bool KeyboardNavigationWrappedCollectionView::event(QEvent* event)
{
  switch (event->type()) {
  case QEvent::KeyPress:
    if (KeyboardNavigationKeys::isTabOrBackTab(static_cast<QKeyEvent*>(event))) {
      keyPressEvent(static_cast<QKeyEvent*>(event));
      // A Tab that keyPressEvent() ignored goes on to QListView::event(), where Qt can try its own
      // focus move.
      if (event->isAccepted())
        return true;
    }
    break;
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::Show:
  case QEvent::Hide:
    syncContainer();
    break;
  case QEvent::DynamicPropertyChange:
    noteFocusRingMaskChanged();
    break;
  default:
    break;
  }
  return QListView::event(event);
}

void KeyboardNavigationWrappedCollectionView::mousePressEvent(QMouseEvent* event)
{
  QListView::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
}

void KeyboardNavigationWrappedCollectionView::keyPressEvent(QKeyEvent* event)
{
  // Null when no such view encloses the list; the key then goes straight to the rules below.
  auto* root = qobject_cast<KeyboardNavigationRootView*>(NSViewClassCheckExt::getParentViewOfKind(
      this, &KeyboardNavigationRootView::staticMetaObject, "KeyboardNavigationRootView"));
  if (root && root->handleKeyDownEvent(event)) {
    event->accept();
    return;
  }
  QAbstractItemModel* items = model();
  // With five items and none selected, Down selects row 0 and stops here; with a selection in
  // place, arrows go on to QListView. select() leaves the current item alone, and it is a change
  // of current item that would scroll the list.
  if (KeyboardNavigationKeys::isArrow(event) && items && selectionModel() &&
      !selectionModel()->hasSelection() && items->rowCount(rootIndex()) > 0) {
    // The first arrow selects the first item, without scrolling.
    selectionModel()->select(items->index(0, 0, rootIndex()), QItemSelectionModel::ClearAndSelect);
    event->accept();
    return;
  }
  if (KeyboardNavigationKeys::isTabOrBackTab(event)) {
    // Marks the Tab as not taken, which event() checks after its direct call.
    event->ignore();
    return;
  }
  QListView::keyPressEvent(event);
}

void KeyboardNavigationWrappedCollectionView::focusInEvent(QFocusEvent* event)
{
  QListView::focusInEvent(event);
  noteFocusRingMaskChanged();
}

void KeyboardNavigationWrappedCollectionView::focusOutEvent(QFocusEvent* event)
{
  QListView::focusOutEvent(event);
  noteFocusRingMaskChanged();
}
