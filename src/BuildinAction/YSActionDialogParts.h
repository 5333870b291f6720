// What the action dialogs share: push buttons with localised titles, and
// the row that puts Cancel and OK at its trailing end.
#pragma once

class KeyboardNavigationButton;
class QHBoxLayout;

// An empty key leaves the title to the caller.
KeyboardNavigationButton* YSActionDialogButton(const char* titleKey, const char* objectName);
QHBoxLayout* YSActionDialogButtonRow(KeyboardNavigationButton* cancel,
                                     KeyboardNavigationButton* ok);
