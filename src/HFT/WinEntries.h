// The procedures of the window-system table "Win", by entry number.
#pragma once

// clang-format off
#define WIN_ENTRIES(B, P, S) \
  B(1, WinAppRegisterModelessDialog) \
  B(2, WinAppUnRegisterModelessDialog) \
  B(3, WinAppEnableIdleTimer) \
  B(4, WinAppGetModalParent) \
  B(5, WinAppGetPalette) \
  B(6, WinAppGetPrinterHDC) \
  B(7, WinAppRegisterInterface) \
  B(8, WinAppLockViewer) \
  B(9, WinAppGetModelessParent)
// clang-format on
