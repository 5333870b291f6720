// Handles and procedure forms of the viewer menus, menu items, tool bars and
// tool buttons. A menu handle is the YSMenu object itself, and so on.
#pragma once

#include <folvane/types.h>

class YSMenu;
class YSMenuItem;
class YSToolBar;
class YSToolButton;
// A platform image as the viewer functions pass it; menu items and tool
// buttons keep their own copy.
class QImage;

using _t_DVMenu = YSMenu*;
using _t_DVMenuItem = YSMenuItem*;
using _t_DVToolBar = YSToolBar*;
using _t_DVToolButton = YSToolButton*;

typedef void (*DVExecuteProc)(void* clientData);
// Menu items read the low byte of the answer, tool buttons all 16 bits.
typedef DUBool (*DVComputeStateProc)(void* clientData);
// Owned result: the caller destroys the text.
typedef DUText (*DVComputeTooltipProc)(void* clientData, DUBool enabled);
typedef void (*DVMenuUpdateProc)(_t_DVMenu menu, void* clientData);
typedef DUBool (*DVMenuItemPredicate)(_t_DVMenuItem item, void* clientData);
