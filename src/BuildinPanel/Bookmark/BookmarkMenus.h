// The bookmark commands as menu items: the panel's pop-up menu, the options
// menu of its tool bar, and the New Bookmark item of the page view's "Page"
// and "Select" context menus.
#pragma once

#include "Menu/DVMenuTypes.h"

// Made on first use and kept for the application's life.
_t_DVMenu GetBookmarkPopupMenu();
// Appends the pop-up menu's items; a null menu is left alone.
void AddBookmarkPopupMenuItem(_t_DVMenu menu);
// Appends "BookmarkAdd" (New Bookmark, Ctrl+B).
void AddNewBookmarkMenuItem(_t_DVMenu menu);
// The options menu of the panel's tool bar, with the "Bookmark" context
// additions registered so far; the caller releases it.
_t_DVMenu MakeBookmarkOptionsMenu();

// The "Page" and "Select" context-menu additions: New Bookmark, for an
// active document that is not external and lets bookmarks be made.
void BmPageContextMenuAdd(DUAtom menuType, void* menu, void* menuData, void* clientData);
void BmSelectContextMenuAdd(DUAtom menuType, void* menu, void* menuData, void* clientData);
