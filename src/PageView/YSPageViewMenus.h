// The page view's built-in context menus: text selection, page, image
// selection and page organiser. Each ends with the additions registered
// for its menu type, and never with a separator.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <folvane/notify.h>

// Each appends its item to the menu. The command layer fills them in at
// start-up; a step whose command is not there yet adds nothing.
struct YSPageMenuItemMakers {
  using Maker = void (*)(_t_DVMenu menu);
  // A null title takes the item's own.
  using TitledMaker = void (*)(_t_DVMenu menu, const char* title);
  Maker copy = nullptr;
  TitledMaker selectAll = nullptr;
  TitledMaker deselectAll = nullptr;
  Maker endSelectGroup = nullptr;
  Maker readOutLoud = nullptr;
  Maker stopReadOutLoud = nullptr;
  Maker handTool = nullptr;
  Maker selectTool = nullptr;
  Maker zoomInTool = nullptr;
  Maker prevPage = nullptr;
  Maker nextPage = nullptr;
  Maker print = nullptr;
  Maker saveAllImageAs = nullptr;
};

// Copied; answers the previous ones.
YSPageMenuItemMakers YSSetPageMenuItemMakers(const YSPageMenuItemMakers& makers);
const YSPageMenuItemMakers& YSPageMenuItems();

// The menu data of each is the viewer document. Owned: release with
// DVMenuRelease after showing.
_t_DVMenu GetTextMenu(DVDoc doc);
_t_DVMenu GetPageMenu(DVDoc doc);
_t_DVMenu GetImageMenu(DVDoc doc);
_t_DVMenu GetPageMenuEx(DVDoc doc);
