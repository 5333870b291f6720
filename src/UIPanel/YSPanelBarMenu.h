// The panel bar's context menu: one item per panel that shows or hides its
// button, then Reset. Its procedures act on the active document's panel
// host and do nothing without an active document.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <cstdint>

class QMenu;
class YSPanelViewController;

// Owned by the caller: release with DVMenuRelease.
_t_DVMenu createPanelBarContextMenu();
// The menu for one use; the caller deletes it.
QMenu* createPanelBarContextNSMenu();
void popupPanelBarConextMenu(int x, int y);

// The client data is the item's position in the panel list.
DUBool PanelButtonMarked(void* position);
DUBool PanelButtonVisible(void* position);
void PanelButtonExecute(void* position);
void PanelButtonReset(void* clientData);

// The host of the active document's view; null without one.
YSPanelViewController* activePanelHost();
