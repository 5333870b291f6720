// The bookmark commands as pairs of plain procedures (enable, execute) on
// the active document; the work is done by the document core's bookmark
// operations. Tool buttons, menu items, context-menu items and key
// equivalents share them. New Bookmark works on any editable document; the
// commands that act on selected rows take them from the document's bookmark
// panel and, without one, are disabled and do nothing.
#pragma once

#include "DVAPI/DVSysInput.h"

#include <folvane/types.h>

#include <cstdint>

class YSBookmarkPanel;

struct YSBookmarkKey {
  char character;
  int16_t flags;
};
// New Bookmark's key, for the document and every menu that offers it.
inline constexpr YSBookmarkKey kNewBookmarkKey = {'b', kDVModifierCommand};

// Makes New Bookmark's key a key of every document.
void AddNewBookmarkKey();

// The active document's bookmark panel; null without an active document or
// before its panel was made.
YSBookmarkPanel* GetBookmarkPanel();
// Selects the bookmark in the given panel view; a null panel does nothing.
void SelectBookmark(void* panel, DDBookmark bookmark);

DUBool BookmarkNewEnabled(void* clientData);
void BookmarkNewExecute(void* clientData);
DUBool BookmarkNewChildEnabled(void* clientData);
void BookmarkNewChildExecute(void* clientData);
DUBool BookmarkGotoEnabled(void* clientData);
void BookmarkGotoExecute(void* clientData);
DUBool BookmarkPrintEnabled(void* clientData);
void BookmarkPrintExecute(void* clientData);
void BookmarkPrintSectionExecute(void* clientData);
DUBool BookmarkCutEnabled(void* clientData);
void BookmarkCutExecute(void* clientData);
DUBool BookmarkPasteEnabled(void* clientData);
void BookmarkPasteUnderExecute(void* clientData);
void BookmarkPasteAfterSelectedExecute(void* clientData);
DUBool BookmarkDeleteEnabled(void* clientData);
void BookmarkDeleteExecute(void* clientData);
DUBool BookmarkSetDestinationEnabled(void* clientData);
// Asks first; only a yes points the bookmark at the current view.
void BookmarkSetDestinationExecute(void* clientData);
DUBool BookmarkRenameEnabled(void* clientData);
void BookmarkRenameExecute(void* clientData);
DUBool BookmarkSetDefaultAPEnabled(void* clientData);
void BookmarkSetDefaultAPExecute(void* clientData);
DUBool BookmarkPropertiesEnabled(void* clientData);
void BookmarkPropertiesExecute(void* clientData);
// clientData: the menu item to retitle "expand" or "collapse", or null.
DUBool BookmarkExpandTopLevelEnabled(void* clientData);
void BookmarkExpandTopLevelExecute(void* clientData);
DUBool BookmarkSelectAllEnabled(void* clientData);
void BookmarkSelectAllExecute(void* clientData);
DUBool BookmarkDeselectAllEnabled(void* clientData);
void BookmarkDeselectAllExecute(void* clientData);
