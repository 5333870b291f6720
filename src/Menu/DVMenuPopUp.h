// Viewer menus popped up at a screen point.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <cstdint>

// Shows the menu at the global point and answers the item chosen in this
// pop-up whose procedure returned, submenus included; null when the menu
// was dismissed. Borrowed.
_t_DVMenuItem DVMenuDoPopUp(_t_DVMenu menu, int16_t x, int16_t y, DUBool unused1, int32_t unused2);
// Whether a menu popped up by DVMenuDoPopUp is open.
DUBool DVMenuIsPopup();
// Cancels the open pop-up, if any.
void DVClosePopupMenu();
