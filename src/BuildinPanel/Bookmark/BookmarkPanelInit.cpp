/*
 * Connects the bookmark commands to the viewer. InitBookmarkPanel sets up the undo and property
 * handlers, the context-menu additions, the notifications and the hooks, and registers the panel
 * last, when the rest is in place. The panel itself is a record of procedures, mostly the commands
 * or thin adapters around them, plus a tool bar built from a table of rows.
 */
#include "BuildinPanel/Bookmark/BookmarkPanelInit.h"

#include "BuildinPanel/Bookmark/BookmarkCommands.h"
#include "BuildinPanel/Bookmark/BookmarkMenus.h"
#include "BuildinPanel/Bookmark/BookmarkNotify.h"
#include "BuildinPanel/Bookmark/YSBmProperty.h"
#include "BuildinPanel/Bookmark/YSBookmarkHooks.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSImageNamed.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPageViewProcs.h"
#include "DVAPI/DVBookmarkPanels.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DocCore/BookmarkHistory.h"
#include "Menu/DVMenu.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>

#include <QImage>

namespace {

const char* const kPanelName = "Bookmark";

YSBookmarkPanel* bookmarkPanel(DVPanelView view)
{
  // Gives null for a null view and for an object that is not a YSBookmarkPanel, so callers have to
  // test the result.
  return view ? qobject_cast<YSBookmarkPanel*>(static_cast<QObject*>(view)) : nullptr;
}

DVPanelView BookmarkPanelCreate(DVDoc doc, void*, void*)
{
  // The handle must hold the QObject address, because bookmarkPanel() casts it back from exactly
  // that type.
  return static_cast<QObject*>(new YSBookmarkPanel(doc));
}

// This and the four adapters below fit a command's enabled test to the panel record. The view is
// ignored, and the answer is reduced to 1 or 0.
uint8_t canCut(DVPanelView)
{
  return BookmarkCutEnabled(nullptr) ? 1 : 0;
}
uint8_t canDelete(DVPanelView)
{
  return BookmarkDeleteEnabled(nullptr) ? 1 : 0;
}
uint8_t canPaste(DVPanelView)
{
  return BookmarkPasteEnabled(nullptr) ? 1 : 0;
}
uint8_t canSelectAll(DVPanelView)
{
  return BookmarkSelectAllEnabled(nullptr) ? 1 : 0;
}
uint8_t canDeselectAll(DVPanelView)
{
  return BookmarkDeselectAllEnabled(nullptr) ? 1 : 0;
}

// Leaving the panel disables the property sheets; coming back refreshes
// the bookmark sheet without bringing it forward.
void BookmarkPanelActivate(DVPanelView view, int16_t active)
{
  YSBookmarkPanel* panel = bookmarkPanel(view);
  if (!panel)
    return;
  if (active)
    panel->properties(false);
  else if (const DVDoc doc = panel->getAVDoc())
    DVDocDisableProperty(doc);
}

void* BookmarkPanelGetIcon()
{
  // Static because the caller gets a pointer to the image, which has to stay valid after the
  // return. It is loaded at the first call.
  static QImage icon = YSImageNamed("panel_bookmarks_32");
  return &icon;
}

void BookmarkPanelGetHelpText(DUText text)
{
  ASTextSetString(text, YSLocalized("bookmark_panel_help"));
}

// A row without an execute procedure is a menu button: makePanelToolBar gives it the options menu.
// Another row with a null there would get that menu too.
const YSButtonRow kButtons[] = {
    {"BookmarkNew", "panel_add_32", nullptr, "bookmark_toolbar_help_new", &BookmarkNewEnabled,
     &BookmarkNewExecute},
    {"BookmarkDelete", "panel_delete_32", nullptr, "bookmark_toolbar_help_delete",
     &BookmarkDeleteEnabled, &BookmarkDeleteExecute},
    {"BookmarkSetDestination", "panel_set_destination_32", nullptr, "bookmark_toolbar_help_setdest",
     &BookmarkSetDestinationEnabled, &BookmarkSetDestinationExecute},
    {"BookmarkOptions", "panel_options_32", nullptr, "bookmark_toolbar_help_options", nullptr,
     nullptr},
};

_t_DVToolBar makePanelToolBar()
{
  _t_DVToolBar toolBar = DVToolBarNew("BookmarkPanelToolBar", "");
  for (const YSButtonRow& row : kButtons) {
    _t_DVToolButton button = YSMakeToolButton(row);
    if (!row.execute) {
      // The menu takes the "Bookmark" additions registered up to now, so one registered after the
      // tool bar is built is not in it.
      _t_DVMenu options = MakeBookmarkOptionsMenu();
      DVToolButtonSetMenu(button, options);
      // MakeBookmarkOptionsMenu leaves its reference with the caller, so it is given up here, once
      // the button has the menu.
      DVMenuRelease(options);
    }
    DVToolBarAddButton(toolBar, button, 0, nullptr);
  }
  return toolBar;
}

void* popupMenu()
{
  return GetBookmarkPopupMenu();
}

} // namespace

void RegisterBookmarkNavigationPanel()
{
  // Checked before anything is built, so a repeated call makes no second tool bar.
  if (DVFindNavigationPanelByName(DUAtomFromString(kPanelName)))
    return;
  // Zeroed first, so that procedures not set below are null.
  _t_DVPanelHandlerRec procs{};
  procs.Create = &BookmarkPanelCreate;
  procs.Cut = &BookmarkCutExecute;
  procs.CanCut = &canCut;
  procs.Delete = &BookmarkDeleteExecute;
  procs.CanDelete = &canDelete;
  procs.Paste = &BookmarkPasteAfterSelectedExecute;
  procs.CanPaste = &canPaste;
  procs.SelectAll = &BookmarkSelectAllExecute;
  procs.CanSelectAll = &canSelectAll;
  procs.DeselectAll = &BookmarkDeselectAllExecute;
  procs.CanDeselectAll = &canDeselectAll;
  procs.Activate = &BookmarkPanelActivate;
  procs.GetIcon = &BookmarkPanelGetIcon;
  procs.GetHelpText = &BookmarkPanelGetHelpText;
  DUText title = ASTextFromString(YSLocalized("bookmark_panel_title"));
  // The encoded string is taken from title, which is therefore destroyed only after the
  // registration.
  DVAppRegisterNavigationPanel(kPanelName, DUTextGetEncoded(title, DVAppGetLanguageEncoding()), 0,
                               &procs, makePanelToolBar());
  DUTextDestroy(title);
}

void InitBookmarkPanel()
{
  InitBookmarkUndoHandler();
  InitBookmarkPropertyHandler();
  // The cast to void* hides the signature from the compiler: if the parameters of
  // BmPageContextMenuAdd or BmSelectContextMenuAdd change, nothing here will fail to build.
  DVAppRegisterForContextMenuAddition(DUAtomFromString("Page"),
                                      reinterpret_cast<void*>(&BmPageContextMenuAdd), nullptr);
  DVAppRegisterForContextMenuAddition(DUAtomFromString("Select"),
                                      reinterpret_cast<void*>(&BmSelectContextMenuAdd), nullptr);
  // Each call adds one more observation, so running this function twice would have every change
  // handled twice.
  RegisterBookmarkNotifications();
  // The "Add_Bookmark" button of the floating bar reaches the New Bookmark command through these
  // hooks and stays disabled until newEnabled is set.
  YSBookmarkHooks& hooks = BookmarkHooks();
  hooks.popupMenu = &popupMenu;
  hooks.newEnabled = &BookmarkNewEnabled;
  hooks.newExecute = &BookmarkNewExecute;
  DVSetSelectBookmarkProc(&SelectBookmark);
  AddNewBookmarkKey();
  RegisterBookmarkNavigationPanel();
}
