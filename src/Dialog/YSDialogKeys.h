// Return and Escape in dialogs whose buttons are not platform push buttons:
// Return presses the default button, Escape the cancel button.
#pragma once

class QAbstractButton;
class QEvent;

// For an event filter on the dialog window: true when the key was taken.
// A null button leaves its key to the window.
bool YSDialogHandleKey(QEvent* event, QAbstractButton* returnButton, QAbstractButton* escapeButton);
