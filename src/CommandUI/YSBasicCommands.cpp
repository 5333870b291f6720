/*
 * Connects the hand, select and snapshot tools to toolbar buttons and context menu items. One
 * table row holds a tool's enable, mark and execute procedures, and menu items borrow them from
 * the same row, so button and item behave alike. The procedures keep no state: they ask the
 * application for its active document and active tool each time.
 */
#include "CommandUI/YSBasicCommands.h"

#include "CommandUI/YSCommandTable.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVTool.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <QString>

namespace {

bool toolIsActive(const char* name)
{
  _t_DVTool* tool = DVAppGetToolByName(DUAtomFromString(name));
  // An unknown name gives null, which must not count as active when no tool is active either.
  return tool && DVAppGetActiveTool() == tool;
}

void makeToolActive(const char* name)
{
  DVAppSetActiveTool(DVAppGetToolByName(DUAtomFromString(name)), 1);
}

// The menu functions below pick rows by position, 0 for hand and 1 for select, so reordering the
// rows would change their items.
const YSButtonRow kButtons[] = {
    {"Basic_HandTool", "icon_hand_32", "label_handtool", "help_handtool", &HandToolEnabled,
     &HandToolExecute, &HandToolMarked},
    {"Basic_SelectTool", "icon_select_32", "label_selecttool", "help_selecttool",
     &SelectToolEnabled, &SelectToolExecute, &SelectToolMarked},
    {"Basic_SnapshotTool", "icon_select_area_32", "label_snapshottool", "help_snapshottool",
     &SnapshotToolEnabled, &SnapshotToolExecute, &SnapshotToolMarked},
};

void addToolMenuItem(_t_DVMenu menu, const char* titleKey, const YSButtonRow& button)
{
  DUText title = ASTextFromString(YSLocalized(titleKey));
  _t_DVMenuItem item = DVMenuItemNewWithVKey(title, button.name, nullptr, 0, 0, 0, nullptr);
  DVMenuItemSetComputeEnabledProc(item, button.enabled, nullptr);
  DVMenuItemSetComputeMarkedProc(item, button.marked, nullptr);
  DVMenuItemSetExecuteProc(item, button.execute, nullptr);
  DVMenuAddMenuItem(menu, item, 9999);
  // This gives up the function's own reference, so it has to come after the item was added.
  DVMenuItemRelease(item);
  if (title)
    nASTextDestroy(title);
}

} // namespace

DUBool HandToolEnabled(void*)
{
  return DVAppGetActiveDoc() ? 1 : 0;
}

DUBool HandToolMarked(void*)
{
  return toolIsActive("Hand") ? 1 : 0;
}

void HandToolExecute(void*)
{
  makeToolActive("Hand");
}

DUBool SelectToolEnabled(void*)
{
  DVDoc doc = DVAppGetActiveDoc();
  // The document is tested first. An XFA form disables selecting, while the hand and snapshot
  // tools need only an open document.
  return doc && nPDDocIsXFA(DVDocGetDDDoc(doc)) == 0 ? 1 : 0;
}

DUBool SelectToolMarked(void*)
{
  return toolIsActive("SelectTool") ? 1 : 0;
}

void SelectToolExecute(void*)
{
  makeToolActive("SelectTool");
}

DUBool SnapshotToolEnabled(void*)
{
  return DVAppGetActiveDoc() ? 1 : 0;
}

DUBool SnapshotToolMarked(void*)
{
  return toolIsActive("Snapshot") ? 1 : 0;
}

void SnapshotToolExecute(void*)
{
  makeToolActive("Snapshot");
}

void InitBasicMenu() {}

void InitBasicToolBar()
{
  YSAddToolButtons(kButtons);
  AddDocuSignButton();
}

void AddHandToolMenuItem(_t_DVMenu menu)
{
  addToolMenuItem(menu, "menu_title_handtool", kButtons[0]);
}

void AddSelectToolMenuItem(_t_DVMenu menu)
{
  addToolMenuItem(menu, "menu_title_selecttool", kButtons[1]);
}
