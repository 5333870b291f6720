/*
 * Sends key presses to the root item first and leaves those it declines to the tab bar.
 */
#include "KeyboardNavigation/KeyboardNavigationSegment.h"

#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/KeyboardNavigationRootItem.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QKeyEvent>

KeyboardNavigationSegment::KeyboardNavigationSegment(QWidget* parent) : QTabBar(parent)
{
  setDrawBase(false);
  setExpanding(false);
}

bool KeyboardNavigationSegment::event(QEvent* event)
{
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (KeyboardNavigationKeys::isTabOrBackTab(key) &&
        NSViewClassCheckExt::getKeyboardNavigationRootItem(this)) {
      // Called directly because QWidget::event() tries its own focus move on Tab before it calls
      // keyPressEvent(). Returning true skips that move even if the root item declines the key.
      keyPressEvent(key);
      return true;
    }
  }
  return QTabBar::event(event);
}

void KeyboardNavigationSegment::keyPressEvent(QKeyEvent* event)
{
  KeyboardNavigationRootItem* root = NSViewClassCheckExt::getKeyboardNavigationRootItem(this);
  if (root && root->handleKeyDownEvent(event)) {
    event->accept();
    return;
  }
  QTabBar::keyPressEvent(event);
}
