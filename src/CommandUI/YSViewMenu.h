// The View menu of the viewer menu bar with its Zoom and Go To submenus and
// the hidden View and panel commands, and the zoom menus other parts show:
// the zoom tools' short-cut menu and the page, zoom-type and zoom-tool
// items of context menus.
#pragma once

#include "Menu/DVMenuTypes.h"

inline constexpr const char* s_szViewMenuName = "View";
// Zoom ratio items use the first 13 entries of the zoom table.
inline constexpr int kZoomMenuRatios = 13;

void InitViewMenu();
// Each appends its items at the end of menu.
void AddToPageMenuItem(_t_DVMenu menu);
void AddZoomTypeMenuItem(_t_DVMenu menu);
void AddZoomInToolMenuItem(_t_DVMenu menu);
void AddZoomOutToolMenuItem(_t_DVMenu menu);
void AddZoomDynamicToolMenuItem(_t_DVMenu menu);
void AddLoupeToolMenuItem(_t_DVMenu menu);
// An item named "ZoomToolMenu" holding the four zoom-tool items.
void AddZoomToolMenuItem(_t_DVMenu menu);
// "Zoom-0" to "Zoom-12"; with flag 0 a separator and the zoom-type items
// follow.
void AddZoomShortCutMenuItem(_t_DVMenu menu, int flag);
// Zooms the active page view to the table's ratio at index (client data);
// the default zoom type stays.
void ZoomExecute(void* index);
// A new menu named "ZoomShortCutMenu"; the caller releases it.
_t_DVMenu GetZoomMenu();
// The hidden panel command at position (client data): shows the panel
// with its bar button, or hides both when both show.
void ShowPanelExecute(void* position);
