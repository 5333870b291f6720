/*
 * Masks its input and lets the shared Tab handling see each event before the line edit does.
 */
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"

#include "KeyboardNavigation/KeyboardNavigationTextKeys.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

KeyboardNavigationSecureTextField::KeyboardNavigationSecureTextField(QWidget* parent)
    : QLineEdit(parent)
{
  // Only the display is masked; text() still returns what was typed.
  setEchoMode(QLineEdit::Password);
  setFocusPolicy(Qt::StrongFocus);
}

QWidget* KeyboardNavigationSecureTextField::nextValidKeyView()
{
  // The loop is used only under a root item; elsewhere the neighbour is the next widget in Qt's
  // focus chain.
  if (NSViewClassCheckExt::getKeyboardNavigationRootItem(this))
    return KeyboardNavigationTextKeys::nextValidKeyView(this);
  return nextInFocusChain();
}

QWidget* KeyboardNavigationSecureTextField::previousValidKeyView()
{
  if (NSViewClassCheckExt::getKeyboardNavigationRootItem(this))
    return KeyboardNavigationTextKeys::previousValidKeyView(this);
  return previousInFocusChain();
}

bool KeyboardNavigationSecureTextField::event(QEvent* event)
{
  // A Tab taken here never reaches Qt's own focus move in the base class.
  if (KeyboardNavigationTextKeys::handleEvent(this, event))
    return true;
  return QLineEdit::event(event);
}
