#include "KeyboardNavigation/KeyboardNavigationTextView.h"

#include "KeyboardNavigation/KeyboardNavigationTextKeys.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

KeyboardNavigationTextView::KeyboardNavigationTextView(QWidget* parent) : QTextEdit(parent) {}

QWidget* KeyboardNavigationTextView::nextValidKeyView()
{
  if (NSViewClassCheckExt::getKeyboardNavigationRootItem(this))
    return KeyboardNavigationTextKeys::nextValidKeyView(this);
  return nextInFocusChain();
}

QWidget* KeyboardNavigationTextView::previousValidKeyView()
{
  if (NSViewClassCheckExt::getKeyboardNavigationRootItem(this))
    return KeyboardNavigationTextKeys::previousValidKeyView(this);
  return previousInFocusChain();
}

bool KeyboardNavigationTextView::event(QEvent* event)
{
  if (KeyboardNavigationTextKeys::handleEvent(this, event))
    return true;
  return QTextEdit::event(event);
}
