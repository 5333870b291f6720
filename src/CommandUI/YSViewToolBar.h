// The view tool bar: 19 buttons on the application tool bar (rotation,
// view history, grid and guides, scroll options, zoom tools, windows and
// splits), the five buttons of the full-screen navigation bar, and the
// menus two of the buttons carry.
#pragma once

#include "Menu/DVMenuTypes.h"

void InitViewToolBar();
void InitFullScreenNavigationButtons();
// New menus named "ScrollOptionsMenu" and "AlignmentMenu"; the caller
// releases them.
_t_DVMenu GetScrollOptionsMenu();
_t_DVMenu GetAlignmentMenu();
