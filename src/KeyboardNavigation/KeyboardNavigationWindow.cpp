/*
 * Makes a dialog its own root item by passing requests to the handle built with it. Keys arrive in
 * two ways: as presses that reach the dialog, and as focus moves requested by Qt, which are turned
 * back into Tab presses. A click on the background switches navigation off again.
 */
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QKeyEvent>
#include <QVBoxLayout>

KeyboardNavigationWindow::KeyboardNavigationWindow(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), mHandle(std::make_unique<KeyboardNavigationHandle>(this))
{}

KeyboardNavigationWindow::~KeyboardNavigationWindow() = default;

KeyboardNavigationWindow*
KeyboardNavigationWindow::windowWithContentViewController(QWidget* contentView, QWidget* parent)
{
  // The caller owns the window unless a parent is given.
  auto* window = new KeyboardNavigationWindow(parent);
  auto* box = new QVBoxLayout(window);
  box->setContentsMargins(0, 0, 0, 0);
  // addWidget() makes the view a child of the window, which then deletes it. A null view leaves
  // the window empty.
  if (contentView)
    box->addWidget(contentView);
  return window;
}

QString KeyboardNavigationWindow::getName() const
{
  return QStringLiteral("rootwindow");
}

void KeyboardNavigationWindow::buildKeyViewLoop(const QList<QWidget*>& excludes)
{
  mHandle->buildKeyViewLoop(this, excludes);
}

void KeyboardNavigationWindow::makeRootViewFirstResponder()
{
  mHandle->makeRootViewFirstResponder(this);
}

bool KeyboardNavigationWindow::handleKeyDownEvent(QKeyEvent* event)
{
  return mHandle->handleKeyDownEvent(NSViewClassCheckExt::windowFirstResponderView(this), event);
}

void KeyboardNavigationWindow::navigationNext(QWidget* view)
{
  // A null view stands for the focused widget; if there is none either, nothing moves.
  if (!view)
    view = NSViewClassCheckExt::windowFirstResponderView(this);
  if (view)
    mHandle->navigationNext(view);
}

void KeyboardNavigationWindow::navigationPrev(QWidget* view)
{
  if (!view)
    view = NSViewClassCheckExt::windowFirstResponderView(this);
  if (view)
    mHandle->navigationPrev(view);
}

void KeyboardNavigationWindow::keyPressEvent(QKeyEvent* event)
{
  // Keys the handle declines keep their dialog meaning, such as Escape to reject.
  if (handleKeyDownEvent(event))
    event->accept();
  else
    QDialog::keyPressEvent(event);
}

void KeyboardNavigationWindow::mousePressEvent(QMouseEvent* event)
{
  QDialog::mousePressEvent(event);
  // A click that no control took: hide the rings and take the focus off the controls.
  QWidget* focus = NSViewClassCheckExt::windowFirstResponderView(this);
  if (isNavigationEnabled() && focus && NSViewClassCheckExt::isInsideContentView(focus)) {
    setNavigationEnabled(false);
    setFocus(Qt::MouseFocusReason);
    // Uses the widget read before setFocus() moved the focus away. Navigation is already off here,
    // so the redraw sees the new state.
    NSViewClassCheckExt::reDrawFocusRing(focus);
  }
}

bool KeyboardNavigationWindow::focusNextPrevChild(bool next)
{
  if (KeyboardNavigationKeys::isFocusLossMove(this)) {
    // The focused control was hidden or disabled: the window keeps the focus.
    setFocus(Qt::OtherFocusReason);
    // True tells Qt the move is done, so it does not pick another control.
    return true;
  }
  // Qt passes only a direction here, so the key press is rebuilt for the handle: forward becomes
  // Tab, backward becomes Backtab with Shift.
  QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab,
                next ? Qt::NoModifier : Qt::ShiftModifier);
  if (handleKeyDownEvent(&tab))
    return true;
  return QDialog::focusNextPrevChild(next);
}
