// An item of a navigation panel's tool-bar menu, as the user reaches it
// through the panel's options button.
#pragma once

#include "DVAPI/DVPanelRegistry.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenu.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/folvane.h>

namespace started_app {

// Null when the panel, the button, its menu or the item is missing.
inline _t_DVMenuItem panelOptionsItem(const char* panel, const char* button, const char* item)
{
  const auto* found = DVFindNavigationPanelByName(DUAtomFromString(panel));
  if (!found)
    return nullptr;
  _t_DVMenu menu =
      DVToolButtonGetMenu(DVToolBarGetButtonByName(found->toolBar, DUAtomFromString(button)));
  return menu ? menu->getMenuItemByName(DUAtomFromString(item)) : nullptr;
}

} // namespace started_app
