/*
 * Hooks the command layer's item builders into the page view's context menus by filling a table of
 * function pointers, so the page view needs no include of the command headers.
 */
#include "CommandUI/YSPageViewMenuItems.h"

#include "BuildinTool/ImageCommands.h"
#include "CommandUI/YSBasicCommands.h"
#include "CommandUI/YSEditCommands.h"
#include "CommandUI/YSFileCommands.h"
#include "CommandUI/YSReadOutLoudCommands.h"
#include "PageView/YSPageViewMenus.h"

void InstallPageViewMenuItems()
{
  // A local copy: makers not assigned below keep the values returned here.
  YSPageMenuItemMakers makers = YSPageMenuItems();
  makers.copy = &AddCopyMenuItem;
  makers.selectAll = &AddSelectAllMenuItem;
  makers.deselectAll = &AddDeselectAllMenuItem;
  makers.endSelectGroup = &AddEndSelectGroupMenuItem;
  makers.handTool = &AddHandToolMenuItem;
  makers.selectTool = &AddSelectToolMenuItem;
  makers.print = &AddPrintMenuItem;
  makers.readOutLoud = &AddReadOutLoudMenuItem;
  makers.stopReadOutLoud = &AddStopReadOutLoudMenuItem;
  makers.saveAllImageAs = &AddSaveAllImageMenuItem;
  // Passes the whole table back; the assignments above changed only the copy.
  YSSetPageMenuItemMakers(makers);
}
