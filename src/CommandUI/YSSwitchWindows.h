// The window menu of the view tool bar: one item per document tab of every
// frame window, the active frame's first, rebuilt each time it opens. An
// item refers to its tab weakly: a tab closed meanwhile is not activated.
#pragma once

#include "Menu/DVMenuTypes.h"

class YSFrameController;

// A new empty menu named "SwitchWindows" that fills itself before it
// shows; the caller releases it.
_t_DVMenu NewSwitchWindowsMenu();
// True when some frame window has a tab.
DUBool SwitchWindowsEnabled(void* menu);
void SwitchWindowsUpdate(_t_DVMenu menu, void*);
// Appends the frame's tabs: "n. title" for the first ten items of the
// menu, the bare title after.
void AddSwitchMenu(YSFrameController* frame, _t_DVMenu menu);
// The client data is the item's tab.
DUBool ActivateMarked(void* tab);
void ActivateExecute(void* tab);
