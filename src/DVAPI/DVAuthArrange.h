// The arrange commands over the active document's authoring selection:
// align, centre on the page, distribute and make the same size. Each works
// on the objects of the first node when that node is on the page the page
// view shows, and is one undo step. The client data picks the variant.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// Align: 0 left, 1 right, 2 top, 3 bottom, 4 centres on a vertical line,
// 5 centres on a horizontal line.
void DVAuthAlignExecute(void* variant);
DUBool DVAuthAlignIsEnabled(void* variant);
// Centre: 0 vertically, 1 horizontally, 2 both.
void DVAuthCenterExecute(void* variant);
DUBool DVAuthCenterIsEnabled(void* variant);
// Distribute: 0 vertically, 1 horizontally.
void DVAuthDistributeExecute(void* variant);
DUBool DVAuthDistributeIsEnabled(void* variant);
// Size: 0 width, 1 height, 2 both.
void DVAuthSizeExecute(void* variant);
DUBool DVAuthSizeIsEnabled(void* variant);

// One arrange command as the menus offer it.
struct DVAuthArrangeCommand {
  const char* itemName;
  const char* titleKey;
  void (*execute)(void*);
  DUBool (*isEnabled)(void*);
  intptr_t variant;
};
// The fourteen commands, by group in menu order.
const DVAuthArrangeCommand* DVAuthArrangeCommands(int32_t* count);
