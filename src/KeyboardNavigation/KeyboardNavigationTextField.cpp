/*
 * A line edit whose Tab presses and releases go through the shared Tab handling, with Qt's focus
 * chain as the fallback for finding neighbours.
 */
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include "KeyboardNavigation/KeyboardNavigationTextKeys.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

KeyboardNavigationTextField::KeyboardNavigationTextField(QWidget* parent) : QLineEdit(parent) {}

QWidget* KeyboardNavigationTextField::nextValidKeyView()
{
  if (NSViewClassCheckExt::getKeyboardNavigationRootItem(this))
    return KeyboardNavigationTextKeys::nextValidKeyView(this);
  return nextInFocusChain();
}

QWidget* KeyboardNavigationTextField::previousValidKeyView()
{
  if (NSViewClassCheckExt::getKeyboardNavigationRootItem(this))
    return KeyboardNavigationTextKeys::previousValidKeyView(this);
  return previousInFocusChain();
}

bool KeyboardNavigationTextField::event(QEvent* event)
{
  // False means the event is not a Tab, or is a Tab press with no root item; the line edit then
  // treats it as usual.
  if (KeyboardNavigationTextKeys::handleEvent(this, event))
    return true;
  return QLineEdit::event(event);
}
