/*
 * Offers every event to the shared text-key handler before QComboBox sees it, so a handled key
 * neither moves Qt's focus nor changes the selection. The neighbour lookups follow the root item's
 * loop, or Qt's own focus chain when the combo box has no root item.
 */
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include "KeyboardNavigation/KeyboardNavigationTextKeys.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

KeyboardNavigationComboBox::KeyboardNavigationComboBox(QWidget* parent) : QComboBox(parent) {}

QWidget* KeyboardNavigationComboBox::nextValidKeyView()
{
  if (NSViewClassCheckExt::getKeyboardNavigationRootItem(this))
    return KeyboardNavigationTextKeys::nextValidKeyView(this);
  return nextInFocusChain();
}

QWidget* KeyboardNavigationComboBox::previousValidKeyView()
{
  if (NSViewClassCheckExt::getKeyboardNavigationRootItem(this))
    return KeyboardNavigationTextKeys::previousValidKeyView(this);
  return previousInFocusChain();
}

bool KeyboardNavigationComboBox::event(QEvent* event)
{
  if (KeyboardNavigationTextKeys::handleEvent(this, event))
    return true;
  return QComboBox::event(event);
}
