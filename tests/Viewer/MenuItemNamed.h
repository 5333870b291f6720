// A menu's item found by its name, for tests that run menu items.
#pragma once

#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"

#include <folvane/du.h>

namespace viewer_test {

// The item acquired (release it with DVMenuItemRelease), or null.
inline _t_DVMenuItem itemNamed(_t_DVMenu menu, const char* name)
{
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    if (DVMenuItemGetName(item) == DUAtomFromString(name))
      return item;
    DVMenuItemRelease(item);
  }
  return nullptr;
}

} // namespace viewer_test
