/*
 * Takes Tab and back-tab presses and releases from the text controls and leaves other events to
 * them. A plain press asks the root item for the neighbour and focuses it through the root item's
 * handle. With Option held the press is only swallowed, and the release makes the main window
 * change area.
 */
#include "KeyboardNavigation/KeyboardNavigationTextKeys.h"

#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootItem.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QKeyEvent>
#include <cstring>

using namespace KeyboardNavigationKeys;

namespace KeyboardNavigationTextKeys {

namespace {

KeyboardNavigationRootItem* enabledRoot(QWidget* control)
{
  KeyboardNavigationRootItem* root = NSViewClassCheckExt::getKeyboardNavigationRootItem(control);
  // Looking up a neighbour therefore has a side effect: it switches navigation on for the whole
  // root item.
  if (root && !root->isNavigationEnabled())
    root->setNavigationEnabled(true);
  return root;
}

} // namespace

QWidget* nextValidKeyView(QWidget* control)
{
  KeyboardNavigationRootItem* root = enabledRoot(control);
  return root ? root->getNextKeyView(control) : nullptr;
}

QWidget* previousValidKeyView(QWidget* control)
{
  KeyboardNavigationRootItem* root = enabledRoot(control);
  return root ? root->getPrevKeyView(control) : nullptr;
}

bool handleEvent(QWidget* control, QEvent* event)
{
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (!isTabOrBackTab(key))
    return false;
  const bool back = keyCharacter(key) == kBackTab;
  if (event->type() == QEvent::KeyPress) {
    if (isOptionHeld(key)) {
      key->accept(); // the key-up switches areas
      return true;
    }
    KeyboardNavigationRootItem* root = NSViewClassCheckExt::getKeyboardNavigationRootItem(control);
    // Not taken, so the control's base class handles the Tab in Qt's usual way.
    if (!root)
      return false;
    QWidget* target = back ? previousValidKeyView(control) : nextValidKeyView(control);
    // With no neighbour the focus stays put, but the Tab is still taken and so is not typed into a
    // text view.
    if (target)
      root->getHandle()->makeFirstResponderInternal(target);
    key->accept();
    return true;
  }
  QWidget* window = control->window();
  // The class name must match exactly, so a subclass with its own Q_OBJECT does not pass; the
  // static_cast below relies on this test.
  if (isOptionHeld(key) &&
      std::strcmp(window->metaObject()->className(), "KeyboardNavigationMainWindow") == 0) {
    auto* main = static_cast<KeyboardNavigationMainWindow*>(window);
    if (back)
      main->nagvigatePrev();
    else
      main->nagvigateNext();
  }
  // Every Tab release is taken, including a plain one whose press has already moved the focus.
  key->accept();
  return true;
}

} // namespace KeyboardNavigationTextKeys
