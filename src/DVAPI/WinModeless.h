// The modeless dialogs that hide while a modal dialog runs and come back
// when the last one ends.
#pragma once

#include "DVAPI/DVWindowHandle.h"

#include <folvane/types.h>

// Null is ignored; a window is kept once.
void WinAppRegisterModelessDialog(DVWindow window);
void WinAppUnRegisterModelessDialog(DVWindow window);
// visible 0 hides the registered windows, remembering which were shown;
// non-zero shows those again. A repeated flag does nothing.
void WinShowModeless(void* ignored, DUBool visible);
