/*
 * Lets the root item see key presses first, runs activate() on a space it declines, and paints the
 * focus ring over the button's own drawing.
 */
#include "KeyboardNavigation/KeyboardNavigationToolButton.h"

#include "KeyboardNavigation/KeyboardNavigationFocusRing.h"
#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/KeyboardNavigationRootItem.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QKeyEvent>

using namespace KeyboardNavigationKeys;

KeyboardNavigationToolButton::KeyboardNavigationToolButton(QWidget* parent) : QWidget(parent)
{
  setFocusPolicy(Qt::StrongFocus);
}

QRectF KeyboardNavigationToolButton::focusRingMaskBounds() const
{
  // A 40 by 30 button gives a ring area at 4, 4 of 32 by 22. A side of 8 px or less leaves no
  // extent.
  return QRectF(rect()).adjusted(4, 4, -4, -4);
}

void KeyboardNavigationToolButton::drawFocusRingMask()
{
  if (NSViewClassCheckExt::isNavigationEnabled(this))
    KeyboardNavigationFocusRing::paint(this, focusRingMaskBounds(), 0);
}

bool KeyboardNavigationToolButton::event(QEvent* event)
{
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab is taken out before QWidget::event(), which would try Qt's focus move first.
    if (isTabOrBackTab(key) && NSViewClassCheckExt::getKeyboardNavigationRootItem(this)) {
      keyPressEvent(key);
      return true;
    }
  }
  // The base class runs paintEvent() first, so what a subclass draws there cannot cover the ring.
  const bool result = QWidget::event(event);
  if (event->type() == QEvent::Paint && KeyboardNavigationFocusRing::isShown(this))
    drawFocusRingMask();
  return result;
}

void KeyboardNavigationToolButton::keyPressEvent(QKeyEvent* event)
{
  KeyboardNavigationRootItem* root = NSViewClassCheckExt::getKeyboardNavigationRootItem(this);
  if (root && root->handleKeyDownEvent(event)) {
    event->accept();
    return;
  }
  if (keyCharacter(event) == kSpace) {
    activate();
    event->accept();
    return;
  }
  // QWidget ignores keys it has no use for, so they travel on to the parent.
  QWidget::keyPressEvent(event);
}
