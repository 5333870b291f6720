// The handle of the main window's tool bar; it behaves as the base handle.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationHandle.h"

class KeyboardNavigationHandleToolbar : public KeyboardNavigationHandle {
public:
  using KeyboardNavigationHandle::KeyboardNavigationHandle;
};
