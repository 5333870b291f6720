// Alerts and a tool-button label taking platform strings. Alerts go to the
// current alert sink; belong on the main thread.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class QString;

// A null string passes null.
void AVAlertNoteString(const QString& message);
// True when the user chose the first button.
bool AVAlertConfirmString(const QString& message);
int16_t AVAlertString(int32_t iconType, const QString& message, const QString& button1,
                      const QString& button2, const QString& button3, int32_t beep);

// The viewer's label setter (button, text, priority): the button copies the
// text; a null text leaves the label unchanged. Installed by the viewer.
using ToolButtonSetLabelTextProc = void (*)(void* toolButton, DUText text, int32_t priority);
void SetToolButtonSetLabelTextProc(ToolButtonSetLabelTextProc proc);

void AVToolButtonSetLabelString(void* toolButton, const QString& label, int32_t priority);
