/*
 * Fills a menu with the document tabs of the frame windows and brings the chosen tab to the front.
 * Each update empties the menu, drops the old targets and appends the tabs frame by frame. An
 * item's client data points into the shared target list, and the mark and execute procedures look
 * up that target's tab again when they run. Items and targets therefore have to be replaced
 * together.
 */
#include "CommandUI/YSSwitchWindows.h"

#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenu.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIFrame/YSTabView.h"
#include "UITabbar/YSTabButton.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QString>

#include <deque>

namespace {

constexpr int kNumberedItems = 10;

// What an item stands for: the view controller its tab shows, held weakly
// so that a tab closed after the menu opened is never reached.
struct SwitchTarget {
  QPointer<YSViewController> controller;
};

// The current opening's targets; replaced on the next opening, when the
// items that point to them go.
std::deque<SwitchTarget>& targets()
{
  // A deque, because push_back leaves existing elements where they are. The items keep raw
  // pointers to them, which a growing vector would invalidate.
  static std::deque<SwitchTarget> list;
  return list;
}

YSClientViewController* clientOf(YSFrameController* frame)
{
  YSFrameViewController* content = frame ? frame->frameViewController() : nullptr;
  return content ? content->clientViewController() : nullptr;
}

// The tab of the client view that shows the target's controller; -1 when
// none does.
int tabIndexOf(YSClientViewController* client, const SwitchTarget* target)
{
  YSTabView* tabs = client ? client->tabView() : nullptr;
  // A controller that has gone reads as null; without this test it would match a tab item that has
  // no controller.
  if (!tabs || !target || !target->controller)
    return -1;
  for (int i = 0; i < tabs->numberOfTabViewItems(); ++i) {
    YSTabViewItem* item = tabs->tabViewItemAtIndex(i);
    if (item && item->viewController() == target->controller)
      return i;
  }
  return -1;
}

void clearMenu(_t_DVMenu menu)
{
  while (DVMenuGetNumMenuItems(menu) > 0) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, 0);
    // Leaving here prevents an endless loop, as the item count would not fall.
    if (!item)
      break;
    DVMenuItemRemove(item);
    DVMenuItemRelease(item);
  }
}

} // namespace

_t_DVMenu NewSwitchWindowsMenu()
{
  _t_DVMenu menu = DVMenuNew("", "SwitchWindows", {});
  menu->setUpdateProc(&SwitchWindowsUpdate, nullptr);
  return menu;
}

DUBool SwitchWindowsEnabled(void*)
{
  for (YSFrameController* frame : YSFrameMgr::shared().windows())
    if (YSClientViewController* client = clientOf(frame); client && client->numTabs() > 0)
      return 1;
  return 0;
}

void SwitchWindowsUpdate(_t_DVMenu menu, void*)
{
  if (!menu)
    return;
  // Items go before their targets, so no item is left pointing at a freed entry.
  clearMenu(menu);
  targets().clear();
  YSFrameController* active = YSFrameMgr::shared().activeFrame();
  // Without an active frame the menu stays empty, even if other windows have tabs.
  if (!active)
    return;
  AddSwitchMenu(active, menu);
  for (YSFrameController* frame : YSFrameMgr::shared().windows())
    if (frame != active)
      AddSwitchMenu(frame, menu);
}

void AddSwitchMenu(YSFrameController* frame, _t_DVMenu menu)
{
  YSClientViewController* client = clientOf(frame);
  if (!client || !menu)
    return;
  for (int i = 0; i < client->numTabs(); ++i) {
    YSTabButton* button = client->tabButtonAt(i);
    YSTabViewItem* tab = client->tabViewItemAt(i);
    if (!button || !tab)
      continue;
    // Counts the items of the whole menu, so numbers run on across frames: after three tabs of the
    // active frame the next frame starts at "4.". At n = 9 the text begins with "10.", and from n
    // = 10 the title stands alone.
    const int n = DVMenuGetNumMenuItems(menu);
    const QString title = button->title();
    // The title is put in last, so a "%1" inside it is not replaced.
    const QString text =
        n < kNumberedItems ? QStringLiteral("%1. %2").arg(n + 1).arg(title) : title;
    const QString name =
        QStringLiteral("SwitchWindow%1_%2").arg(QRandomGenerator::global()->generate()).arg(n);
    targets().push_back({tab->viewController()});
    void* target = &targets().back();
    _t_DVMenuItem item = DVMenuItemNew(text.toUtf8().constData(), name.toUtf8().constData(),
                                       nullptr, 0, 0, 0, nullptr, {});
    DVMenuItemSetComputeMarkedProc(item, &ActivateMarked, target);
    DVMenuItemSetExecuteProc(item, &ActivateExecute, target);
    DVMenuAddMenuItem(menu, item, 9999);
    // Gives up the reference from DVMenuItemNew now that the item is in the menu.
    DVMenuItemRelease(item);
  }
}

DUBool ActivateMarked(void* tab)
{
  YSClientViewController* client = clientOf(YSFrameMgr::shared().activeFrame());
  YSTabView* tabs = client ? client->tabView() : nullptr;
  const int index = tabIndexOf(client, static_cast<const SwitchTarget*>(tab));
  // Just the active frame is searched, so the selected tabs of other windows stay unmarked.
  return tabs && index >= 0 && tabs->tabViewItemAtIndex(index) == tabs->selectedTabViewItem() ? 1
                                                                                              : 0;
}

void ActivateExecute(void* tab)
{
  const auto* target = static_cast<const SwitchTarget*>(tab);
  for (YSFrameController* frame : YSFrameMgr::shared().windows()) {
    YSClientViewController* client = clientOf(frame);
    const int index = tabIndexOf(client, target);
    // A found index also proves that the client exists. If no frame has the tab any more, nothing
    // happens.
    if (index < 0)
      continue;
    client->tabSelectAt(index);
    if (QWidget* window = frame->window()) {
      window->show();
      window->raise();
      window->activateWindow();
    }
    return;
  }
}
