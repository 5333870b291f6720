/*
 * Callers get 1 for the idle timer and null for each object asked for; no state is kept.
 */
#include "HFT/WinServices.h"

DUBool WinAppEnableIdleTimer()
{
  return 1;
}

void* WinAppGetModalParent()
{
  return nullptr;
}

void* WinAppGetPalette()
{
  return nullptr;
}

void* WinAppGetPrinterHDC()
{
  return nullptr;
}

void* WinAppRegisterInterface()
{
  return nullptr;
}

void WinAppLockViewer() {}

void* WinAppGetModelessParent()
{
  return nullptr;
}
