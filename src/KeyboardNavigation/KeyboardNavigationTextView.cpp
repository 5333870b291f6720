/*
 * Ties the focus policy to the read-only state and offers events to the shared Tab handling before
 * the text edit can insert a tab.
 */
#include "KeyboardNavigation/KeyboardNavigationTextView.h"

#include "KeyboardNavigation/KeyboardNavigationTextKeys.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QEvent>

// The base constructor has run by now, so this remembers QTextEdit's own policy for the time when
// the view is editable.
KeyboardNavigationTextView::KeyboardNavigationTextView(QWidget* parent)
    : QTextEdit(parent), mEditableFocusPolicy(focusPolicy())
{}

void KeyboardNavigationTextView::acceptFocusWhenEditable()
{
  setFocusPolicy(isReadOnly() ? Qt::NoFocus : mEditableFocusPolicy);
}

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
  // Sent by QTextEdit when its read-only flag changes; the event still goes on to the base class
  // afterwards.
  if (event->type() == QEvent::ReadOnlyChange)
    acceptFocusWhenEditable();
  if (KeyboardNavigationTextKeys::handleEvent(this, event))
    return true;
  return QTextEdit::event(event);
}
