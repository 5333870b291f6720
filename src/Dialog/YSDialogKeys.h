// Return and Escape in dialogs whose buttons are not platform push buttons:
// Return presses the default button, Escape the cancel button.
#pragma once

#include <functional>
#include <optional>

class QAbstractButton;
class QEvent;
class QWidget;

// For an event filter on the dialog window: true when the key was taken.
// A null button leaves its key to the window.
bool YSDialogHandleKey(QEvent* event, QAbstractButton* returnButton, QAbstractButton* escapeButton);

// The event filter of a panel with OK and Cancel buttons: the keys as above,
// and the close box of a visible panel calls onCloseBox (the panel's own
// answer) before the window closes. Answers what the filter answers, or
// nothing for events the base filter should see.
std::optional<bool> YSDialogFilterPanelEvent(QEvent* event, QWidget* panel,
                                             QAbstractButton* okButton,
                                             QAbstractButton* cancelButton,
                                             const std::function<void()>& onCloseBox);
