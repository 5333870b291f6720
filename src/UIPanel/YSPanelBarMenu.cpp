/*
 * Builds the context menu from the list of panel names and carries out its commands on the panel
 * bar of the active document. Each panel item carries its list position as client data, and the
 * procedures use that number both for the name and for the bar button, so list and bar must keep
 * the same order. The procedures look up the host afresh at every call through activePanelHost, so
 * a menu holds no pointer to a host that may be gone.
 */
#include "UIPanel/YSPanelBarMenu.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/DVMenuPopUp.h"
#include "Menu/YSMenuHelper.h"
#include "Panel/YSPanelRegistry.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIPanel/YSPanelBar.h"
#include "UIPanel/YSPanelButton.h"
#include "UIPanel/YSPanelViewController.h"

#include <QMenu>

namespace {

// Undoes the cast in createPanelBarContextMenu: the pointer is a number in disguise and must not
// be dereferenced.
int positionOf(void* clientData)
{
  return static_cast<int>(reinterpret_cast<intptr_t>(clientData));
}

bool activeDocIsPortfolio()
{
  const DVDoc doc = DVAppGetActiveDoc();
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  return doc && registry && registry->packageDocOf(doc);
}

// The bar button at a registry position; null where the bar has none.
YSPanelButton* activeButtonAt(int position)
{
  YSPanelViewController* host = activePanelHost();
  return host ? host->tabBar()->buttonAt(position) : nullptr;
}

void appendItem(_t_DVMenu menu, const QString& title, const QByteArray& name)
{
  _t_DVMenuItem item =
      DVMenuItemNew(title.toUtf8().constData(), name.constData(), nullptr, 1, 0, 0, nullptr, 0);
  DVMenuAddMenuItem(menu, item, 9999);
  DVMenuItemRelease(item);
}

} // namespace

// The host comes back only with a tab bar, so callers use tabBar() without a check of their own.
YSPanelViewController* activePanelHost()
{
  if (!DVAppGetActiveDoc())
    return nullptr;
  YSFrameController* frame = YSFrameMgr::shared().activeFrame();
  DocViewControllerProtocol* docView = frame ? frame->getCurrentDocViewController() : nullptr;
  auto* host =
      docView ? qobject_cast<YSPanelViewController*>(docView->getPanelViewController()) : nullptr;
  return host && host->tabBar() ? host : nullptr;
}

_t_DVMenu createPanelBarContextMenu()
{
  _t_DVMenu menu = DVMenuNew(nullptr, "Panel_Menu", 0);
  const QStringList& names = getPanelNames();
  for (int i = 0; i < names.size(); ++i) {
    const QByteArray name = "Panel_MenuItem_" + names[i].toUtf8();
    _t_DVMenuItem item = DVMenuItemNew(getPanelTitleByName(names[i]).toUtf8().constData(),
                                       name.constData(), nullptr, 1, 0, 0, nullptr, 0);
    // The third name, for example, travels as the pointer value 2.
    void* position = reinterpret_cast<void*>(static_cast<intptr_t>(i));
    DVMenuItemSetComputeMarkedProc(item, &PanelButtonMarked, position);
    DVMenuItemSetComputeVisibleProc(item, &PanelButtonVisible, position);
    DVMenuItemSetExecuteProc(item, &PanelButtonExecute, position);
    DVMenuAddMenuItem(menu, item, 9999);
    // Gives up the reference from DVMenuItemNew once the item has been added.
    DVMenuItemRelease(item);
  }
  appendItem(menu, QStringLiteral("-"), "Panel_End");
  _t_DVMenuItem reset = DVMenuItemNew(
      LocalizedString::Lookup(QStringLiteral("IDS_PANEL_MENU_RESET")).toUtf8().constData(),
      "ynok:PanelContextMenu:Reset", nullptr, 1, 0, 0, nullptr, 0);
  DVMenuItemSetExecuteProc(reset, &PanelButtonReset, nullptr);
  DVMenuAddMenuItem(menu, reset, 9999);
  DVMenuItemRelease(reset);
  return menu;
}

// The DV menu is just the source for the QMenu and is released as soon as that is built.
QMenu* createPanelBarContextNSMenu()
{
  _t_DVMenu menu = createPanelBarContextMenu();
  QMenu* shown = YSMenuHelper::shared().buildMenu(menu);
  DVMenuRelease(menu);
  return shown;
}

// The point is narrowed to 16 bits, so x and y must lie between -32768 and 32767.
void popupPanelBarConextMenu(int x, int y)
{
  _t_DVMenu menu = createPanelBarContextMenu();
  DVMenuDoPopUp(menu, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0);
  DVMenuRelease(menu);
}

// Marked means that the button is not hidden, whether or not its panel is open. Without an active
// document the item is marked; with one but no such button it is not.
DUBool PanelButtonMarked(void* position)
{
  if (!DVAppGetActiveDoc())
    return 1;
  YSPanelButton* button = activeButtonAt(positionOf(position));
  return button && !button->isHidden();
}

// Drops the Attachment item while the active document is a portfolio; other positions stay
// visible.
DUBool PanelButtonVisible(void* position)
{
  const QStringList& names = getPanelNames();
  const int at = positionOf(position);
  const bool attachment = at >= 0 && at < names.size() && names[at] == QLatin1String("Attachment");
  return !(attachment && activeDocIsPortfolio());
}

// Flips the button, then brings the panel area into line with it: a button just shown opens its
// panel, and a button just hidden closes the area if its own panel was open there.
void PanelButtonExecute(void* position)
{
  const int at = positionOf(position);
  YSPanelViewController* host = activePanelHost();
  YSPanelButton* button = host ? host->tabBar()->buttonAt(at) : nullptr;
  if (!button)
    return;
  button->setHidden(!button->isHidden());
  // A button more or less changes the column's length, so the arrows are decided anew.
  host->tabBar()->layoutPass();
  const QString& name = getPanelNames()[at];
  // Hiding the button of panel 2 while panel 0 is open leaves the area as it is.
  const bool visible = host->isPanelVisibleWithName(name);
  if (button->isHidden() && visible)
    host->hidePanels();
  else if (!button->isHidden() && !visible)
    host->showPanelWithName(name);
}

// Puts each button back to its initial visibility and closes the area if a panel is open. It
// passes true as the second argument where loadPanels passes false.
void PanelButtonReset(void*)
{
  YSPanelViewController* host = activePanelHost();
  if (!host)
    return;
  const QStringList& names = getPanelNames();
  const bool portfolio = activeDocIsPortfolio();
  for (int i = 0; i < names.size(); ++i) {
    YSPanelButton* button = host->tabBar()->buttonAt(i);
    if (!button)
      return;
    button->setHidden(!isPanelBarButtonInitVisible(names[i], true, portfolio));
    if (host->isPanelVisibleWithName(names[i]))
      host->hidePanels();
  }
  // One pass after the loop serves all the changed buttons.
  host->tabBar()->layoutPass();
}
