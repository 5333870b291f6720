// The viewer menu bar and menu functions. The viewer menu bar is the
// registry of named commands; it is never shown.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <cstdint>

// Made on the first call and kept; no reference is added.
_t_DVMenu DVAppGetMenubar();

void DVMenubarShow(_t_DVMenu menubar);
void DVMenubarHide(_t_DVMenu menubar);
int32_t DVMenubarGetNumMenus(_t_DVMenu menubar);
// The Acquire functions add one reference: drop it with DVMenuRelease or
// DVMenuItemRelease. Names are searched depth first; the first match wins.
_t_DVMenu DVMenubarAcquireMenuByName(_t_DVMenu menubar, const char* name);
_t_DVMenu DVMenubarAcquireMenuByIndex(_t_DVMenu menubar, int32_t index);
_t_DVMenuItem DVMenubarAcquireMenuItemByName(_t_DVMenu menubar, const char* name);
_t_DVMenuItem DVMenubarAcquireMenuItemByPredicate(_t_DVMenu menubar, DVMenuItemPredicate predicate,
                                                  void* clientData);
_t_DVMenu DVMenubarAcquireMenuByPredicate(_t_DVMenu menubar, void* predicate, void* clientData);
int32_t DVMenubarGetMenuIndex(_t_DVMenu menubar, _t_DVMenu menu);
// 9999 appends.
void DVMenubarAddMenu(_t_DVMenu menubar, _t_DVMenu menu, int32_t index);
void DVMenubarAddHiddenMenu(_t_DVMenu menu);
DUBool DVMenuIsHiddenOnMenubar(_t_DVMenu menu);

// Owned: release with DVMenuRelease. The title is in the language encoding.
_t_DVMenu DVMenuNew(const char* title, const char* name, DUExtension extension);
_t_DVMenu DVMenuNewWithDUText(DUText title, const char* name, DUExtension extension);
void DVMenuAcquire(_t_DVMenu menu);
void DVMenuRelease(_t_DVMenu menu);
void DVMenuRemove(_t_DVMenu menu);
DUAtom DVMenuGetName(_t_DVMenu menu);
// Copies at most size - 1 bytes and a zero; answers the bytes copied.
int32_t DVMenuGetTitle(_t_DVMenu menu, char* buffer, int32_t size);
void DVMenuGetTitleAsDUText(_t_DVMenu menu, DUText title);
int32_t DVMenuGetNumMenuItems(_t_DVMenu menu);
_t_DVMenuItem DVMenuAcquireMenuItemByIndex(_t_DVMenu menu, int32_t index);
int32_t DVMenuGetMenuItemIndex(_t_DVMenu menu, _t_DVMenuItem item);
// Borrowed results.
_t_DVMenu DVMenuGetParentMenubar(_t_DVMenu menu);
_t_DVMenuItem DVMenuGetParentMenuItem(_t_DVMenu menu);
// A negative index inserts first, one beyond the count appends.
void DVMenuAddMenuItem(_t_DVMenu menu, _t_DVMenuItem item, int32_t index);
void DVMenuAddSeparator(_t_DVMenu menu);
// Owned copies with their items.
_t_DVMenu DVMenuClone(_t_DVMenu menu);
_t_DVMenu DVMenuCloneEx(_t_DVMenu menu);
void DVMenuUpdate(_t_DVMenu menu);
