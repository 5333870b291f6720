// The window-system services of the "Win" table that this platform does
// not need: each answers a fixed value and does nothing else. The modeless
// dialog registry is WinModeless.h.
#pragma once

#include <folvane/types.h>

DUBool WinAppEnableIdleTimer();
void* WinAppGetModalParent();
void* WinAppGetPalette();
void* WinAppGetPrinterHDC();
void* WinAppRegisterInterface();
void WinAppLockViewer();
void* WinAppGetModelessParent();
