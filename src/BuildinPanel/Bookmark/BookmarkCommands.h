// The bookmark commands as pairs of plain procedures (enable, execute) over
// the selection of the active document's bookmark panel; the work is done
// by the bookmark operations. Tool buttons, menu items, context-menu items
// and key equivalents share them; without a panel an enable procedure
// answers false and an execute procedure does nothing.
#pragma once

#include <folvane/types.h>

class YSBookmarkPanel;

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
