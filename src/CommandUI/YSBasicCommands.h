// The basic commands: the tool buttons that choose the hand, select and
// snapshot tools, and the hand and select items of context menus.
#pragma once

#include "Menu/DVMenuTypes.h"

void InitBasicMenu();
// The three tool buttons, then the e-signature button.
void InitBasicToolBar();
// The e-signature button's step; its owner fills it.
void AddDocuSignButton();
// Append the item to menu (index 9999).
void AddHandToolMenuItem(_t_DVMenu menu);
void AddSelectToolMenuItem(_t_DVMenu menu);

// Called with null client data.
DUBool HandToolEnabled(void* clientData);
DUBool HandToolMarked(void* clientData);
void HandToolExecute(void* clientData);
DUBool SelectToolEnabled(void* clientData);
DUBool SelectToolMarked(void* clientData);
void SelectToolExecute(void* clientData);
DUBool SnapshotToolEnabled(void* clientData);
DUBool SnapshotToolMarked(void* clientData);
void SnapshotToolExecute(void* clientData);
