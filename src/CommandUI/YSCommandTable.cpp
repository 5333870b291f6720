/*
 * Turns table rows into viewer menu items and tool buttons. Menu rows pass through
 * YSAppendMenuRows, which chooses between separator and item, to YSAppendMenuItem, which hangs the
 * row's procedures on a new item. Button rows pass through YSMakeToolButton, and YSAddToolButtons
 * puts the result on the application tool bar. The rows are only read, and a row's one clientData
 * pointer goes to each procedure set from it.
 */
#include "CommandUI/YSCommandTable.h"

#include "CommandUI/YSImageNamed.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include "PDF/NoThrow.h"
#include <folvane/du.h>

#include <QImage>
#include <QString>

namespace {

constexpr int32_t kLabelPriority = 700;

} // namespace

QString YSLocalized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// The title comes from the caller; row.titleKey is not read here.
void YSAppendMenuItem(_t_DVMenu menu, const YSMenuRow& row, const char* title)
{
  if (!menu)
    return;
  _t_DVMenuItem item = DVMenuItemNew(title, row.name, nullptr, 0, static_cast<int8_t>(row.shortcut),
                                     row.flags, nullptr, {});
  if (row.enabled)
    DVMenuItemSetComputeEnabledProc(item, row.enabled, row.clientData);
  if (row.visible)
    DVMenuItemSetComputeVisibleProc(item, row.visible, row.clientData);
  if (row.marked)
    DVMenuItemSetComputeMarkedProc(item, row.marked, row.clientData);
  DVMenuItemSetExecuteProc(item, row.execute, row.clientData);
  DVMenuAddMenuItem(menu, item, 9999);
  // Drops the local reference, which must wait until the menu has taken the item.
  DVMenuItemRelease(item);
}

void YSAppendMenuRows(_t_DVMenu menu, std::span<const YSMenuRow> rows)
{
  if (!menu)
    return;
  for (const YSMenuRow& row : rows) {
    // The null test comes first because the other branch dereferences titleKey: null gives a
    // separator, "" an item with an empty title and no lookup.
    if (!row.titleKey)
      DVMenuAddSeparator(menu);
    else
      YSAppendMenuItem(menu, row,
                       *row.titleKey ? YSLocalized(row.titleKey).toUtf8().constData() : "");
  }
}

_t_DVToolButton YSMakeToolButton(const YSButtonRow& row)
{
  // An icon that cannot be found leaves a null image, and the button is then made without one.
  QImage icon = YSImageNamed(row.icon);
  _t_DVToolButton button =
      DVToolButtonNew(DUAtomFromString(row.name), icon.isNull() ? nullptr : &icon, 1, 0);
  if (row.labelKey)
    AVToolButtonSetLabelString(button, YSLocalized(row.labelKey), kLabelPriority);
  DVToolButtonSetHelpText(button, YSLocalized(row.helpKey).toUtf8().constData());
  if (row.enabled)
    DVToolButtonSetComputeEnabledProc(button, row.enabled, row.clientData);
  if (row.marked)
    DVToolButtonSetComputeMarkedProc(button, row.marked, row.clientData);
  if (row.visible)
    DVToolButtonSetComputeVisibleProc(button, row.visible, row.clientData);
  if (row.tooltip)
    DVToolButtonSetComputeTooltipProc(button, row.tooltip, row.clientData);
  if (row.execute)
    DVToolButtonSetExecuteProc(button, row.execute, row.clientData);
  return button;
}

void YSAddToolButtons(std::span<const YSButtonRow> rows)
{
  for (const YSButtonRow& row : rows)
    DVToolBarAddButton(DVAppGetToolBar(), YSMakeToolButton(row), 0, nullptr);
}

// A menu that already exists keeps its own title; titleWhenMade is used only for a new one.
_t_DVMenu YSAcquireMenubarMenu(const char* name, const QString& titleWhenMade)
{
  _t_DVMenu menubar = DVAppGetMenubar();
  if (_t_DVMenu menu = DVMenubarAcquireMenuByName(menubar, name))
    return menu;
  DUText title = ASTextFromString(titleWhenMade);
  _t_DVMenu menu = DVMenuNewWithDUText(title, name, {});
  if (title)
    nASTextDestroy(title);
  DVMenubarAddMenu(menubar, menu, 9999);
  return menu;
}

void YSAppendMenuRow(_t_DVMenu menu, const YSMenuRow& row)
{
  YSAppendMenuRows(menu, std::span<const YSMenuRow>(&row, 1));
}
