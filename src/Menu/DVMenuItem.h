// The viewer menu item functions.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <cstdint>

// Owned: release with DVMenuItemRelease. The title is UTF-8; a submenu that
// already has a parent menu is not attached.
_t_DVMenuItem DVMenuItemNew(const char* title, const char* name, _t_DVMenu submenu,
                            DUBool longMenusOnly, int8_t shortcut, int16_t flags, QImage* icon,
                            DUExtension extension);
// Owned like the result of DVMenuItemNew. The caller keeps the title text and still has to destroy
// it.
_t_DVMenuItem DVMenuItemNewWithDUText(DUText title, const char* name, _t_DVMenu submenu,
                                      DUBool longMenusOnly, int8_t shortcut, int16_t flags,
                                      QImage* icon);
// The shortcut may be a virtual-key code of a navigation key.
_t_DVMenuItem DVMenuItemNewWithVKey(DUText title, const char* name, _t_DVMenu submenu,
                                    DUBool longMenusOnly, int8_t shortcut, int16_t flags,
                                    QImage* icon);
void DVMenuItemAcquire(_t_DVMenuItem item);
// Drops one reference, such as the one from creating or cloning. Whoever creates an item and
// inserts it into a menu still owes this call.
void DVMenuItemRelease(_t_DVMenuItem item);
void DVMenuItemRemove(_t_DVMenuItem item);
// DU_ATOM_NULL for a null item or one created without a name.
DUAtom DVMenuItemGetName(_t_DVMenuItem item);
// Writes the application language encoding, at most size - 1 bytes and a zero; answers the bytes
// copied.
int32_t DVMenuItemGetTitle(_t_DVMenuItem item, char* buffer, int32_t size);
void DVMenuItemGetTitleAsDUText(_t_DVMenuItem item, DUText title);
// The title is UTF-8; null changes nothing.
void DVMenuItemSetTitle(_t_DVMenuItem item, const char* title);
void DVMenuItemSetTitleWithDUText(_t_DVMenuItem item, DUText title);
// Answers 0 for a null item, with key and flags unwritten.
DUBool DVMenuItemGetShortcut(_t_DVMenuItem item, int8_t* key, int16_t* flags);
DUBool DVMenuItemGetLongOnly(_t_DVMenuItem item);
void DVMenuItemSetExecuteProc(_t_DVMenuItem item, DVExecuteProc proc, void* clientData);
void DVMenuItemSetComputeEnabledProc(_t_DVMenuItem item, DVComputeStateProc proc, void* clientData);
void DVMenuItemSetComputeMarkedProc(_t_DVMenuItem item, DVComputeStateProc proc, void* clientData);
void DVMenuItemSetComputeVisibleProc(_t_DVMenuItem item, DVComputeStateProc proc, void* clientData);
// Adds a reference: drop it with DVMenuRelease.
_t_DVMenu DVMenuItemAcquireSubmenu(_t_DVMenuItem item);
// Null items: enabled true, marked and visible false.
DUBool DVMenuItemIsEnabled(_t_DVMenuItem item);
DUBool DVMenuItemIsMarked(_t_DVMenuItem item);
DUBool DVMenuItemIsVisible(_t_DVMenuItem item);
void DVMenuItemExecute(_t_DVMenuItem item);
// Borrowed: acquire the menu to keep it.
_t_DVMenu DVMenuItemGetParentMenu(_t_DVMenuItem item);
// Owned, like the result of DVMenuItemCloneEx; null for a null item.
_t_DVMenuItem DVMenuItemClone(_t_DVMenuItem item);
_t_DVMenuItem DVMenuItemCloneEx(_t_DVMenuItem item);
void DVMenuItemSetSearchTitle(_t_DVMenuItem item, DUText title);
void DVMenuItemSetReturnWithDUText(_t_DVMenuItem item, DUText text);
void DVMenuItemGetReturnAsDUText(_t_DVMenuItem item, DUText text);
