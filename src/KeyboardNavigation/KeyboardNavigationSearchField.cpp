/*
 * Offers each event to the shared Tab handling before the line edit sees it, and finds its
 * neighbours in the root item's loop.
 */
#include "KeyboardNavigation/KeyboardNavigationSearchField.h"

#include "KeyboardNavigation/KeyboardNavigationTextKeys.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

KeyboardNavigationSearchField::KeyboardNavigationSearchField(QWidget* parent) : QLineEdit(parent)
{
  setClearButtonEnabled(true);
}

QWidget* KeyboardNavigationSearchField::nextValidKeyView()
{
  // Without a root item, Qt's own focus chain supplies the neighbour.
  if (NSViewClassCheckExt::getKeyboardNavigationRootItem(this))
    return KeyboardNavigationTextKeys::nextValidKeyView(this);
  return nextInFocusChain();
}

QWidget* KeyboardNavigationSearchField::previousValidKeyView()
{
  if (NSViewClassCheckExt::getKeyboardNavigationRootItem(this))
    return KeyboardNavigationTextKeys::previousValidKeyView(this);
  return previousInFocusChain();
}

bool KeyboardNavigationSearchField::event(QEvent* event)
{
  // Has to come first: QLineEdit::event() would let Qt move the focus along its own chain on Tab.
  if (KeyboardNavigationTextKeys::handleEvent(this, event))
    return true;
  return QLineEdit::event(event);
}
