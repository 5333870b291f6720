/*
 * Reduces Qt key events to single character codes and answers the navigation questions on top of
 * them. The predicates and the area-cycling test go through keyCharacter, whose -1 for a null
 * event matches no key, so they accept null too. isFocusLossMove looks at the window's focus
 * widget instead of an event.
 */
#include "KeyboardNavigation/KeyboardNavigationKeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace KeyboardNavigationKeys {

int keyCharacter(const QKeyEvent* event)
{
  if (!event)
    return -1;
  switch (event->key()) {
  case Qt::Key_Tab:
    return (event->modifiers() & Qt::ShiftModifier) ? kBackTab : kTab;
  case Qt::Key_Backtab:
    return kBackTab;
  case Qt::Key_Space:
    return kSpace;
  case Qt::Key_Up:
    return kUpArrow;
  case Qt::Key_Down:
    return kDownArrow;
  case Qt::Key_Left:
    return kLeftArrow;
  case Qt::Key_Right:
    return kRightArrow;
  default:
    break;
  }
  // Function keys continue right after the four arrow codes: F1 gives 0xF704 and F6 gives 0xF709.
  if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35)
    return 0xF704 + (event->key() - Qt::Key_F1);
  const QString text = event->text();
  // The size counts UTF-16 units, so a character that needs a surrogate pair also ends as -1.
  if (text.size() == 1)
    return text.at(0).unicode();
  return -1;
}

bool isTabOrBackTab(const QKeyEvent* event)
{
  const int c = keyCharacter(event);
  return c == kTab || c == kBackTab;
}

bool isArrow(const QKeyEvent* event)
{
  const int c = keyCharacter(event);
  // Relies on the four arrow constants being consecutive, up to right.
  return c >= kUpArrow && c <= kRightArrow;
}

bool isOptionHeld(const QKeyEvent* event)
{
  return event && (event->modifiers() & Qt::AltModifier);
}

int areaCycleDirection(const QKeyEvent* event)
{
  if (!event)
    return 0;
  if (isOptionHeld(event) && isTabOrBackTab(event))
    return keyCharacter(event) == kTab ? 1 : -1;
  // F6 stands in for Option+Tab, which window managers usually take.
  const Qt::KeyboardModifiers others =
      event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  // Shift only selects the direction and the keypad flag is ignored; Ctrl+F6, for example, leaves
  // a modifier in others and gives 0.
  if (event->key() == Qt::Key_F6 && others == Qt::NoModifier)
    return (event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
  return 0;
}

bool isFocusLossMove(QWidget* window)
{
  QWidget* focus = window ? window->focusWidget() : nullptr;
  if (!focus || focus == window)
    return false;
  // Visibility is judged relative to the window, so a window that is itself not shown yet does not
  // count as a focus loss.
  return !focus->isEnabled() || !focus->isVisibleTo(window);
}

} // namespace KeyboardNavigationKeys
