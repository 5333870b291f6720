// Key events in the terms keyboard navigation speaks: single characters
// ignoring modifiers (9 Tab, 25 back-tab, 32 space, 0xF700-0xF703 arrows).
#pragma once

class QKeyEvent;
class QWidget;

namespace KeyboardNavigationKeys {

constexpr int kTab = 9;
constexpr int kBackTab = 25;
constexpr int kSpace = 32;
constexpr int kUpArrow = 0xF700;
constexpr int kDownArrow = 0xF701;
constexpr int kLeftArrow = 0xF702;
constexpr int kRightArrow = 0xF703;

// The single character of the key ignoring modifiers, or -1 when there is not exactly one.
int keyCharacter(const QKeyEvent* event);
bool isTabOrBackTab(const QKeyEvent* event);
bool isArrow(const QKeyEvent* event);
bool isOptionHeld(const QKeyEvent* event);

// +1 for Option+Tab or F6, -1 for Option+back-tab or Shift+F6, else 0.
int areaCycleDirection(const QKeyEvent* event);

// Qt also asks a window to move the focus when the focused widget is hidden or
// disabled; that is no key press and must not switch navigation on.
bool isFocusLossMove(QWidget* window);

} // namespace KeyboardNavigationKeys
