/*
 * Static tables tie each command's name, title key and shortcut to its procedures in
 * YSPagesCommands, and the functions below append those rows to whatever menu they are given.
 * InitPagesMenu fills the menu bar's Home menu, GetThumbnailPopupMenu builds the pop-up on demand,
 * and AVContextMenuAdditionForPanel extends a menu passed in from outside.
 * InitDocumentToolBarPages works the other way round: it looks up existing tool bar buttons by
 * name and attaches the same procedures. No command logic lives here, so a change to what a
 * command does belongs in its procedure, and reaches each menu and button that uses it.
 */
#include "BuildinPanel/Thumbnail/YSPagesMenus.h"

#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSPagesCommands.h"
#include "BuildinTool/CropTool.h"
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSEditCommands.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QString>

#include <cstdint>

namespace {

// Shift and Control.
constexpr int16_t kShiftControl = 3;

// The show and hide rows share one execute and one visible procedure, so this client data is all
// that tells the two apart.
void* const kShowPanBox = reinterpret_cast<void*>(intptr_t{0});
void* const kHidePanBox = reinterpret_cast<void*>(intptr_t{1});

// The page commands are separate constants, not one table, so that each can be appended alone and
// in a different order per menu. Together with kInsertRows they all use Shift and Control, so the
// letter alone must be unique: X, R, D, P, C, G, E, I, N and B are taken.
const YSMenuRow kExtract = {"PageExtract", "thumbnail_menu_page_extract", 'X',
                            kShiftControl, &ExtractPageEnabled,           &ExtractPageExecute};
const YSMenuRow kRotate = {"PageRotate",  "thumbnail_menu_page_rotate", 'R',
                           kShiftControl, &RotatePageEnabled,           &RotatePageExecute};
const YSMenuRow kDelete = {"PageDelete",  "thumbnail_menu_page_delete", 'D',
                           kShiftControl, &DeletePageEnabled,           &DeletePageExecute};
const YSMenuRow kReplace = {"PageReplace", "thumbnail_menu_page_replace", 'P',
                            kShiftControl, &ReplacePageEnabled,           &ReplacePageExecute};
const YSMenuRow kCrop = {"PageCrop",    "thumbnail_menu_page_crop", 'C',
                         kShiftControl, &CropPageEnabled,           &CropPageExecute};
const YSMenuRow kSwap = {"PageSwap",    "thumbnail_menu_page_swap", 'G',
                         kShiftControl, &SwapPagesEnabled,          &SwapPagesExecute};
const YSMenuRow kDuplicate = {
    "PageDuplicate", "thumbnail_menu_page_duplicate", 'E',
    kShiftControl,   &DuplicatePagesEnabled,          &DuplicatePagesExecute};

// What AddPageMenuItem appends after the page commands; null title keys
// are separators.
const YSMenuRow kMoreRows[] = {
    {"separator", nullptr, 0, 0, nullptr, nullptr},
    {"PageNumbering", "thumbnail_menu_number_pages", 0, 0, &NumberPageEnabled, &NumberPageExecute},
    {"separator", nullptr, 0, 0, nullptr, nullptr},
    {"PagePrint", "thumbnail_menu_print_pages", 0, 0, nullptr, &PrintPageExecute,
     &PrintPageVisible},
    {"separator", nullptr, 0, 0, nullptr, nullptr},
    {"ThumbEmbedAllPage", "thumbnail_menu_embed_all_pages", 0, 0, &ThumbnailEmbedAllPageEnabled,
     &ThumbnailEmbedAllPageExecute},
    {"ThumbRemoveEmbeddedPage", "thumbnail_menu_remove_embed_pages", 0, 0,
     &ThumbnailRemoveEmbeddedPageEnabled, &ThumbnailRemoveEmbeddedPageExecute},
    {"separator", nullptr, 0, 0, nullptr, nullptr},
    {"ThumbDocAssembly", "thumbnail_layout_docassembly", 0, 0, &ThumbnailDocAssemblyEnabled,
     &ThumbnailDocAssemblyExecute, nullptr, &ThumbnailDocAssemblyMarked},
    {"separator", nullptr, 0, 0, nullptr, nullptr},
    {"ThumbReduce", "thumbnail_menu_reduce_page", 0, 0, &ThumbnailReduceEnabled,
     &ThumbnailReduceExecute},
    {"ThumbEnlarge", "thumbnail_menu_enlarge_page", 0, 0, &ThumbnailEnlargeEnabled,
     &ThumbnailEnlargeExecute},
    {"separator", nullptr, 0, 0, nullptr, nullptr},
    {"ThumbShowPanBox", "thumbnail_menu_show_panbox", 0, 0, nullptr,
     &ThumbnailShowHidePanBoxExecute, &ThumbnailShowHidePanBoxVisible, nullptr, kShowPanBox},
    {"ThumbHidePanBox", "thumbnail_menu_hide_panbox", 0, 0, nullptr,
     &ThumbnailShowHidePanBoxExecute, &ThumbnailShowHidePanBoxVisible, nullptr, kHidePanBox},
    {"separator", nullptr, 0, 0, nullptr, nullptr},
    {"PageProperty", "thumbnail_menu_page_property", 0, 0, &PagePropertyEnabled,
     &PagePropertyExecute},
};

// Used both for the Insert submenu and for the drop-down of the Pages_Insert button, so a row
// added here appears in both. The file and clipboard rows share InsertPageEnabled; the blank page
// row has its own NewPageEnabled.
const YSMenuRow kInsertRows[] = {
    {"PageInsertFromFile", "thumbnail_menu_page_insert_fromfile", 'I', kShiftControl,
     &InsertPageEnabled, &InsertPageExecute},
    {"PageInsertBlank", "thumbnail_menu_page_insert_blank", 'N', kShiftControl, &NewPageEnabled,
     &NewPageExecute},
    {"PageInsertClipboard", "thumbnail_menu_page_insert_from_clipboard", 'B', kShiftControl,
     &InsertPageEnabled, &InsertPageFromClipboardExecute},
};

// Starts with a separator because these rows follow the page commands in the same menu.
const YSMenuRow kSendRows[] = {
    {"separator", nullptr, 0, 0, nullptr, nullptr},
    {"SendToBegin", "thumbnail_menu_sendto_beginning", 0, 0, &SendToBeginEnabled,
     &SendToBeginExecute},
    {"SendToEnd", "thumbnail_menu_sendto_end", 0, 0, &SendToEndEnabled, &SendToEndExecute},
    {"SendToNo", "thumbnail_menu_sendto_no", 0, 0, &SendToNoEnabled, &SendToNoExecute},
};

// A command with neither title key nor shortcut; it is reached through its name.
struct HiddenCommand {
  const char* name;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
};

// These names differ from those of the visible rows, such as ExtractPage here and PageExtract
// above, because InitPagesMenu puts both sets into the same Home menu. Turning left and right have
// no visible menu row in this table set; here and on the tool bar they share RotatePageEnabled
// with the rotate dialog.
const HiddenCommand kHiddenCommands[] = {
    {"InsertPage", &InsertPageEnabled, &InsertPageExecute},
    {"ExtractPage", &ExtractPageEnabled, &ExtractPageExecute},
    {"DeletePage", &DeletePageEnabled, &DeletePageExecute},
    {"ReplacePage", &ReplacePageEnabled, &ReplacePageExecute},
    {"AddPage", &NewPageEnabled, &NewPageExecute},
    {"DocumentAssembly", &ThumbnailDocAssemblyEnabled, &ThumbnailDocAssemblyExecute},
    {"RotatePageLeft", &RotatePageEnabled, &RotatePageLeftExecute},
    {"RotatePageRight", &RotatePageEnabled, &RotatePageRightExecute},
    {"RotatePage", &RotatePageEnabled, &RotatePageExecute},
};

} // namespace

void AddPageInsertMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, kInsertRows);
}

// Builds the submenu first, then the item that carries it, and gives up its own reference to each
// once it has been handed on.
void AddInsertPageMenu(_t_DVMenu menu)
{
  if (!menu)
    return;
  // Held in a local because both calls below take a pointer into its bytes; a temporary would be
  // gone after the first statement.
  const QByteArray title = YSLocalized("thumbnail_menu_page_insert").toUtf8();
  _t_DVMenu submenu = DVMenuNew(title.constData(), "PageInsertSubMenu", gExtensionID);
  AddPageInsertMenuItem(submenu);
  _t_DVMenuItem item =
      DVMenuItemNew(title.constData(), "PageInsert", submenu, 1, 0, 0, nullptr, gExtensionID);
  // Only after the item has been made with the submenu may this reference go.
  DVMenuRelease(submenu);
  // The parent item follows InsertPageEnabled, while the rows inside keep their own enabled
  // procedures.
  DVMenuItemSetComputeEnabledProc(item, &InsertPageEnabled, nullptr);
  // The large index puts the item last, which keeps the items in the order of the calls.
  DVMenuAddMenuItem(menu, item, 9999);
  DVMenuItemRelease(item);
}

// Passes a pointer and a count of 1, so the single row goes through the same table routine as the
// longer lists. The other one-row functions below do the same.
void AddExtractPageMenu(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, {&kExtract, 1});
}

void AddRotatePageMenu(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, {&kRotate, 1});
}

void AddDeletePageMenu(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, {&kDelete, 1});
}

void AddReplacePageMenu(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, {&kReplace, 1});
}

void AddCropPageMenu(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, {&kCrop, 1});
}

void AddSwapPagesMenu(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, {&kSwap, 1});
}

void AddDuplicatePagesMenu(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, {&kDuplicate, 1});
}

// The order of the calls is the order of the items. With pageCommandsOnly true the menu gains
// eight items, the insert commands counting as one because they sit in a submenu; with false,
// kMoreRows follows, starting with its own separator.
void AddPageMenuItem(_t_DVMenu menu, bool pageCommandsOnly)
{
  if (!menu)
    return;
  AddExtractPageMenu(menu);
  AddInsertPageMenu(menu);
  AddRotatePageMenu(menu);
  AddDeletePageMenu(menu);
  AddReplacePageMenu(menu);
  AddCropPageMenu(menu);
  AddSwapPagesMenu(menu);
  AddDuplicatePagesMenu(menu);
  if (!pageCommandsOnly)
    YSAppendMenuRows(menu, kMoreRows);
}

void AddSendMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, kSendRows);
}

// Appends to the menu under the names in kHiddenCommands; the two trailing null arguments are the
// same for each command.
void InitThumbnailMenu(_t_DVMenu menu)
{
  for (const HiddenCommand& command : kHiddenCommands)
    AddActionMenuItem(menu, command.name, command.enabled, command.execute, nullptr, nullptr);
}

_t_DVMenu GetThumbnailPopupMenu()
{
  // The initialiser runs once, on the first call, and its reference is never released. Callers
  // share this one menu and must not release it.
  static _t_DVMenu popup = [] {
    _t_DVMenu menu = DVMenuNew("", "ThumbnailPopupMenu", gExtensionID);
    AddPageMenuItem(menu, false);
    return menu;
  }();
  return popup;
}

// Call once at start-up: nothing here checks whether the items are already in the Home menu.
// Insert comes before Extract here, unlike in AddPageMenuItem.
void InitPagesMenu()
{
  // The crop tool opens the crop dialog through this hand-over.
  SetCropPageExecuteProc(&CropPageExecute);
  _t_DVMenu home = YSAcquireMenubarMenu("Home", QStringLiteral("Home"));
  AddInsertPageMenu(home);
  AddExtractPageMenu(home);
  AddRotatePageMenu(home);
  AddDeletePageMenu(home);
  AddReplacePageMenu(home);
  AddCropPageMenu(home);
  AddSwapPagesMenu(home);
  AddDuplicatePagesMenu(home);
  InitThumbnailMenu(home);
  // Pairs with the acquire above, once the last item has been added.
  DVMenuRelease(home);
}

namespace {

// A null execute or marked means that procedure is not set on the button.
struct PagesButton {
  const char* name;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
  DVComputeStateProc marked;
};

// The Insert button only drops down its menu.
const PagesButton kPagesButtons[] = {
    {"Pages_Insert", &InsertPageEnabled, nullptr, nullptr},
    {"Pages_Extract", &ExtractPageEnabled, &ExtractPageExecute, nullptr},
    {"Pages_Replace", &ReplacePageEnabled, &ReplacePageExecute, nullptr},
    {"Pages_Delete", &DeletePageEnabled, &DeletePageExecute, nullptr},
    {"Pages_Rotate", &RotatePageEnabled, &RotatePageExecute, nullptr},
    {"Pages_RotateRight", &RotatePageEnabled, &RotatePageRightExecute, nullptr},
    {"Pages_RotateLeft", &RotatePageEnabled, &RotatePageLeftExecute, nullptr},
    {"Pages_Swap", &SwapPagesEnabled, &SwapPagesExecute, nullptr},
    {"Pages_Duplicate", &DuplicatePagesEnabled, &DuplicatePagesExecute, nullptr},
    {"Pages_DocumentAssembly", &ThumbnailDocAssemblyEnabled, &ThumbnailDocAssemblyExecute,
     &ThumbnailDocAssemblyMarked},
};

} // namespace

// Binds procedures to buttons that already exist and creates none itself.
void InitDocumentToolBarPages()
{
  _t_DVToolBar toolBar = DVAppGetToolBar();
  for (const PagesButton& row : kPagesButtons) {
    _t_DVToolButton button = DVToolBarGetButtonByName(toolBar, DUAtomFromString(row.name));
    // A tool bar without this button is no error; the remaining rows are still bound.
    if (!button)
      continue;
    DVToolButtonSetComputeEnabledProc(button, row.enabled, nullptr);
    if (row.execute)
      DVToolButtonSetExecuteProc(button, row.execute, nullptr);
    if (row.marked)
      DVToolButtonSetComputeMarkedProc(button, row.marked, nullptr);
    // A null execute doubles as the sign of a drop-down button, so a new row without an execute
    // procedure would also get the insert items in its menu.
    if (!row.execute) {
      if (_t_DVMenu menu = DVToolButtonGetMenu(button))
        AddPageInsertMenuItem(menu);
    }
  }
}

// Only the second argument is used, and it must be a _t_DVMenu, since the cast checks nothing. The
// page commands come first, without the kMoreRows part, then the Send To rows.
void AVContextMenuAdditionForPanel(DUAtom, void* menu, void*, void*)
{
  AddPageMenuItem(static_cast<_t_DVMenu>(menu), true);
  AddSendMenuItem(static_cast<_t_DVMenu>(menu));
}
