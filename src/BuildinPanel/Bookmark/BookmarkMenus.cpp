/*
 * Builds the bookmark menus out of rows that pair a title key with an enable and an execute
 * procedure. One table of rows is appended both to the popup menu and to the end of the options
 * menu, so a change to it shows in both. New Bookmark is added by separate code, since it appears
 * under two names, and the expand item is built by hand because it changes its own title. The two
 * context-menu callbacks add New Bookmark only where the document permits it.
 */
#include "BuildinPanel/Bookmark/BookmarkMenus.h"

#include "BuildinPanel/Bookmark/BookmarkCommands.h"
#include "CommandUI/YSCommandTable.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPageViewProcs.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVSysInput.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

namespace {

constexpr int16_t kCommand = kDVModifierCommand;

const YSMenuRow kSeparator = {"separator", nullptr, 0, 0, nullptr, nullptr};

// The order here is the order in the menus. Both print rows share one enable procedure, and so do
// both paste rows; of the paste rows, only "after" has a key.
const YSMenuRow kPopupRows[] = {
    {"BookmarkGoto", "bookmark_menu_title_goto", 0, 0, &BookmarkGotoEnabled, &BookmarkGotoExecute},
    kSeparator,
    {"BookmarkNewChild", "bookmark_menu_title_newchild", 0, 0, &BookmarkNewChildEnabled,
     &BookmarkNewChildExecute},
    kSeparator,
    {"BookmarkPrint", "bookmark_menu_title_print", 0, 0, &BookmarkPrintEnabled,
     &BookmarkPrintExecute},
    {"BookmarkPrintSection", "bookmark_menu_title_print_sections", 0, 0, &BookmarkPrintEnabled,
     &BookmarkPrintSectionExecute},
    {"BookmarkCut", "bookmark_menu_title_cut", 'x', kCommand, &BookmarkCutEnabled,
     &BookmarkCutExecute},
    {"BookmarkPasteUnder", "bookmark_menu_title_pasteunder", 0, 0, &BookmarkPasteEnabled,
     &BookmarkPasteUnderExecute},
    {"BookmarkPasteAfter", "bookmark_menu_title_pasteafter", 'v', kCommand, &BookmarkPasteEnabled,
     &BookmarkPasteAfterSelectedExecute},
    {"BookmarkDelete", "bookmark_menu_title_del", 0, 0, &BookmarkDeleteEnabled,
     &BookmarkDeleteExecute},
    {"BookmarkSetDestination", "bookmark_menu_title_setdest", 0, 0, &BookmarkSetDestinationEnabled,
     &BookmarkSetDestinationExecute},
    {"BookmarkRename", "bookmark_menu_title_rename", 0, 0, &BookmarkRenameEnabled,
     &BookmarkRenameExecute},
    {"BookmarkSetDefaultAP", "bookmark_menu_title_setdefaultap", 0, 0, &BookmarkSetDefaultAPEnabled,
     &BookmarkSetDefaultAPExecute},
    kSeparator,
    {"BookmarkProperties", "bookmark_menu_title_properties", 0, 0, &BookmarkPropertiesEnabled,
     &BookmarkPropertiesExecute},
};

// New Bookmark under either name, with its one key.
YSMenuRow newBookmarkRow(const char* name, const char* titleKey)
{
  // Key and modifier come from kNewBookmarkKey, so the menus show the same key that
  // AddNewBookmarkKey registers.
  return {name,
          titleKey,
          kNewBookmarkKey.character,
          kNewBookmarkKey.flags,
          &BookmarkNewEnabled,
          &BookmarkNewExecute};
}

// The expand item retitles itself, so it is its own client data.
void addExpandTopLevelItem(_t_DVMenu menu)
{
  const QByteArray title = YSLocalized("bookmark_menu_title_expandtoplevel").toUtf8();
  _t_DVMenuItem item = DVMenuItemNew(title.constData(), "BookmarkExpandTopLevel", nullptr, 0, 0, 0,
                                     nullptr, gExtensionID);
  // Set after creation because the client data is the item itself, which does not exist until
  // DVMenuItemNew returns. The execute procedure ignores its client data and gets null.
  DVMenuItemSetComputeEnabledProc(item, &BookmarkExpandTopLevelEnabled, item);
  DVMenuItemSetExecuteProc(item, &BookmarkExpandTopLevelExecute, nullptr);
  DVMenuAddMenuItem(menu, item, 9999);
  // Comes after the item has been added to the menu; the item must not be released before that.
  DVMenuItemRelease(item);
}

void addNewBookmarkWhenAllowed(void* menu)
{
  const DVDoc doc = DVAppGetActiveDoc();
  // The null test has to come first, since the other two calls use doc. If one of the tests fails,
  // the item is left out rather than shown disabled.
  if (!doc || DVDocIsExternal(doc) ||
      !DVDocPermRequest(doc, DD_PERM_OBJ_BOOKMARK, DD_PERM_OPR_CREATE))
    return;
  AddNewBookmarkMenuItem(static_cast<_t_DVMenu>(menu));
}

} // namespace

void AddBookmarkPopupMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, kPopupRows);
}

_t_DVMenu GetBookmarkPopupMenu()
{
  // Built on the first call; later calls return the same menu, so callers must not release it.
  static _t_DVMenu popup = [] {
    _t_DVMenu menu = DVMenuNew("", "BookmarkPopupMenu", gExtensionID);
    AddBookmarkPopupMenuItem(menu);
    return menu;
  }();
  return popup;
}

void AddNewBookmarkMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRow(menu, newBookmarkRow("BookmarkAdd", "bookmark_menu_title_add"));
}

// Makes a new menu on each call, unlike GetBookmarkPopupMenu, and also registers it as the context
// menu named "Bookmark". Calling it twice therefore registers two menus.
_t_DVMenu MakeBookmarkOptionsMenu()
{
  _t_DVMenu menu = DVMenuNew("", "BookmarkOptions", gExtensionID);
  YSAppendMenuRow(menu, newBookmarkRow("BookmarkNew", "bookmark_menu_title_new"));
  DVMenuAddSeparator(menu);
  addExpandTopLevelItem(menu);
  DVMenuAddSeparator(menu);
  AddBookmarkPopupMenuItem(menu);
  DVAppAddContextMenu(DUAtomFromString("Bookmark"), menu, nullptr);
  return menu;
}

// Of the arguments only the menu is used; the document is the active one at the time of the call.
void BmPageContextMenuAdd(DUAtom, void* menu, void*, void*)
{
  addNewBookmarkWhenAllowed(menu);
}

void BmSelectContextMenuAdd(DUAtom, void* menu, void*, void*)
{
  addNewBookmarkWhenAllowed(menu);
}
