// Return and Escape in dialogs whose buttons are not platform push buttons:
// Return presses the default button, Escape the cancel button.
#pragma once

#include <concepts>
#include <optional>

class QAbstractButton;
class QEvent;
class QWidget;

// For an event filter on the dialog window: true when the key was taken.
// A null button leaves its key to the window.
bool YSDialogHandleKey(QEvent* event, QAbstractButton* returnButton, QAbstractButton* escapeButton);

// What a panel's event filter makes of an event.
enum class YSPanelEvent {
  KeyTaken,
  // The close box of a visible panel.
  CloseBox,
  // Another close: the window goes without the panel's answer.
  Closing,
  Other,
};
YSPanelEvent YSDialogPanelEventKind(QEvent* event, QWidget* panel, QAbstractButton* okButton,
                                    QAbstractButton* cancelButton);

// The event filter of a panel with OK and Cancel buttons: the keys as above,
// and the close box of a visible panel calls onCloseBox (the panel's own
// answer) before the window closes. Answers what the filter answers, or
// nothing for events the base filter should see.
std::optional<bool> YSDialogFilterPanelEvent(QEvent* event, QWidget* panel,
                                             QAbstractButton* okButton,
                                             QAbstractButton* cancelButton,
                                             std::invocable auto&& onCloseBox)
{
  switch (YSDialogPanelEventKind(event, panel, okButton, cancelButton)) {
  case YSPanelEvent::KeyTaken:
    return true;
  case YSPanelEvent::CloseBox:
    onCloseBox();
    return false;
  case YSPanelEvent::Closing:
    return false;
  case YSPanelEvent::Other:
    break;
  }
  return std::nullopt;
}
