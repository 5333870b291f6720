// The Tab handling shared by the text-type controls (text, secure and search
// fields, combo boxes, text views): Tab moves along the root item's loop and
// switches the rings on; Option+Tab switches main-window areas on key-up.
#pragma once

class QEvent;
class QWidget;

namespace KeyboardNavigationTextKeys {

// Null when the control has no root item.
QWidget* nextValidKeyView(QWidget* control);
QWidget* previousValidKeyView(QWidget* control);

// Handles Tab and back-tab presses and releases; true when the event was taken.
bool handleEvent(QWidget* control, QEvent* event);

} // namespace KeyboardNavigationTextKeys
