// The Pages commands as menu items: the "Home" menu of the viewer menu bar,
// the thumbnail pop-up and options menus, the page organiser's additions
// and the hidden named commands.
#pragma once

#include "Menu/DVMenuTypes.h"

// The page commands; without pageCommandsOnly also numbering, printing,
// embedded thumbnails, the organiser toggle, thumbnail size, the pan box
// and page properties.
void AddPageMenuItem(_t_DVMenu menu, bool pageCommandsOnly);
// Each appends its one item at the end of the menu.
void AddInsertPageMenu(_t_DVMenu menu);
void AddExtractPageMenu(_t_DVMenu menu);
void AddRotatePageMenu(_t_DVMenu menu);
void AddDeletePageMenu(_t_DVMenu menu);
void AddReplacePageMenu(_t_DVMenu menu);
void AddCropPageMenu(_t_DVMenu menu);
void AddSwapPagesMenu(_t_DVMenu menu);
void AddDuplicatePagesMenu(_t_DVMenu menu);
// The three insert items: from files, blank pages, the clipboard.
void AddPageInsertMenuItem(_t_DVMenu menu);
// A separator and the three Send To items.
void AddSendMenuItem(_t_DVMenu menu);
// The hidden commands found by name.
void InitThumbnailMenu(_t_DVMenu menu);
// Made on first use and kept for the application's life.
_t_DVMenu GetThumbnailPopupMenu();
// The document tool bar's Pages buttons: the Insert button's drop-down
// gets the three insert items, the others their commands.
void InitDocumentToolBarPages();
