// The scripts and flags behind menu items that scripts add: the cells the
// items keep, and the item procedures that run or answer them.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <folvane/types.h>

#include <cstdint>
#include <string>

// One script a menu item runs, as UTF-8. The item owns it.
struct ItemExecData {
  std::string script;
};

// The enabled or marked state of one item of a shown pop-up menu.
struct MenuItemExData {
  int16_t flag = 0;
};

// Makes a script cell that item keeps, listed until the application quits.
ItemExecData* CreateItemExecData(_t_DVMenuItem item, const std::string& script);
// Makes a flag cell that item keeps, listed until the pop-up has closed.
MenuItemExData* CreateMenuItemExData(_t_DVMenuItem item, bool flag);
// Drops the lists; cells still kept by items stay alive with them.
void JSDropItemExecData();
void JSDropMenuItemExData();

// Menu-item procedures over a script cell: the script runs in a
// ("Menu", "Exec") event of the active document; enable and marked
// scripts answer through the event's result flag.
void ItemExecuteProc(void* cell);
DUBool ItemEnabledProc(void* cell);
DUBool ItemMarkedProc(void* cell);
// Hides an item or a tool button.
DUBool HideProc(void* unused);
// Pop-up items: always there, doing nothing themselves.
DUBool AVMenuItemEnabledProc(void* unused);
DUBool AVMenuItemVisibleProc(void* unused);
void AVMenuItemExeProc(void* unused);
// Pop-up items over a flag cell: enabled without one, not marked without one.
DUBool AVMenuItemExEnabledProc(void* cell);
DUBool AVMenuItemExMarkedProc(void* cell);
