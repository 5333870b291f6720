/*
 * Implements the menu functions as thin calls on reference-counted YSMenu and YSMenuItem objects;
 * a null handle gives null, 0, -1 or no action. The viewer menu bar is a YSMenu too: each menu
 * added to it hangs as the submenu of a holder item. Lookups that hand out a reference go through
 * acquired(), while code that creates an item and inserts it drops its own reference afterwards.
 * Show and hide act on the frames' own bars, not on the handle they are given.
 */
#include "Menu/DVMenu.h"

#include "DVAPI/DVAlert.h"
#include "Menu/DVMenuItem.h"
#include "Menu/MenuTitle.h"
#include "Menu/YSMenu.h"
#include "Menu/YSMenuHelper.h"
#include "Menu/YSMenuItem.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <QApplication>
#include <QMainWindow>

namespace {

// The desktop has no system menu bar: each frame's bar stands for it.
void setMenuBarsVisible(bool visible)
{
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    // menuWidget() is asked because QMainWindow::menuBar() would create an empty bar where none
    // exists.
    auto* main = qobject_cast<QMainWindow*>(window);
    if (main && main->menuWidget())
      main->menuWidget()->setVisible(visible);
  }
}

// Adds the caller's reference; null passes through, so a failed lookup can be wrapped without a
// check.
template <class T> T* acquired(T* object)
{
  if (object)
    object->acquire();
  return object;
}

// Copies the items one by one in their order. The extended flag only selects cloneEx() for the
// items; the menu itself is copied with clone() either way.
_t_DVMenu cloneMenu(_t_DVMenu menu, bool extended)
{
  if (!menu)
    return nullptr;
  YSMenu* copy = menu->clone();
  for (int i = 0; i < menu->numberOfItems(); ++i) {
    YSMenuItem* item = menu->itemAt(i);
    YSMenuItem* itemCopy = extended ? item->cloneEx() : item->clone();
    copy->insertItem(itemCopy, copy->numberOfItems());
    // Drops the reference that came with the new copy; the item lives on through the menu.
    itemCopy->release();
  }
  return copy;
}

} // namespace

_t_DVMenu DVAppGetMenubar()
{
  // The reference from creation stays with this static, so a caller may release the bar only after
  // acquiring it.
  static YSMenu* menubar = new YSMenu;
  return menubar;
}

void DVMenubarShow(_t_DVMenu)
{
  setMenuBarsVisible(true);
}

void DVMenubarHide(_t_DVMenu)
{
  setMenuBarsVisible(false);
}

int32_t DVMenubarGetNumMenus(_t_DVMenu menubar)
{
  return menubar ? menubar->numberOfItems() : 0;
}

_t_DVMenu DVMenubarAcquireMenuByName(_t_DVMenu menubar, const char* name)
{
  if (!menubar || !name)
    return nullptr;
  // The name is turned into an atom first, as menus are matched by atom and not by string.
  return acquired(menubar->getMenuByName(DUAtomFromString(name)));
}

_t_DVMenu DVMenubarAcquireMenuByIndex(_t_DVMenu menubar, int32_t index)
{
  if (!menubar)
    return nullptr;
  // The index counts holder items. A missing item and a holder without a submenu both give null.
  YSMenuItem* item = menubar->itemAt(index);
  return item ? acquired(item->submenu()) : nullptr;
}

_t_DVMenuItem DVMenubarAcquireMenuItemByName(_t_DVMenu menubar, const char* name)
{
  if (!menubar || !name)
    return nullptr;
  return acquired(menubar->getMenuItemByName(DUAtomFromString(name)));
}

_t_DVMenuItem DVMenubarAcquireMenuItemByPredicate(_t_DVMenu, DVMenuItemPredicate, void*)
{
  return nullptr;
}

_t_DVMenu DVMenubarAcquireMenuByPredicate(_t_DVMenu, void*, void*)
{
  return nullptr;
}

int32_t DVMenubarGetMenuIndex(_t_DVMenu menubar, _t_DVMenu menu)
{
  return menubar && menu ? menubar->getMenuIndex(menu) : -1;
}

void DVMenubarAddMenu(_t_DVMenu menubar, _t_DVMenu menu, int32_t index)
{
  if (!menubar || !menu)
    return;
  // The holder takes over the menu's title and name, so the bar's entry can also be found as an
  // item under the menu's name.
  YSMenuItem* holder = new YSMenuItem;
  holder->setTitle(menu->title());
  holder->setASName(menu->getASName());
  holder->setSubmenu(menu);
  YSMenuHelper::shared().bind(holder);
  DVMenuAddMenuItem(menubar, holder, index);
  // Balances the new above once the bar has the holder.
  holder->release();
}

void DVMenubarAddHiddenMenu(_t_DVMenu) {}

DUBool DVMenuIsHiddenOnMenubar(_t_DVMenu)
{
  return 0;
}

_t_DVMenu DVMenuNew(const char* title, const char* name, DUExtension extension)
{
  // The menu is made untitled first, because this title is in the application language encoding
  // and not a DUText; the decoded string is set afterwards.
  YSMenu* menu = DVMenuNewWithDUText(nullptr, name, extension);
  menu->setTitle(YSTitleFromEncoded(title));
  return menu;
}

_t_DVMenu DVMenuNewWithDUText(DUText title, const char* name, DUExtension)
{
  auto* menu = new YSMenu;
  menu->setASName(name ? nASAtomFromString(name) : DU_ATOM_NULL);
  menu->setASTitle(title);
  return menu;
}

void DVMenuAcquire(_t_DVMenu menu)
{
  if (menu)
    menu->acquire();
}

void DVMenuRelease(_t_DVMenu menu)
{
  if (menu)
    menu->release();
}

void DVMenuRemove(_t_DVMenu menu)
{
  if (menu)
    menu->remove();
}

DUAtom DVMenuGetName(_t_DVMenu menu)
{
  return menu ? menu->getASName() : DU_ATOM_NULL;
}

int32_t DVMenuGetTitle(_t_DVMenu menu, char* buffer, int32_t size)
{
  // A null menu answers 0 and leaves the buffer untouched, without even a closing zero.
  return menu ? YSCopyEncodedTitle(menu->title(), buffer, size) : 0;
}

void DVMenuGetTitleAsDUText(_t_DVMenu menu, DUText title)
{
  if (menu)
    menu->getASTitle(title);
}

int32_t DVMenuGetNumMenuItems(_t_DVMenu menu)
{
  return menu ? menu->numberOfItems() : 0;
}

_t_DVMenuItem DVMenuAcquireMenuItemByIndex(_t_DVMenu menu, int32_t index)
{
  return menu ? acquired(menu->itemAt(index)) : nullptr;
}

int32_t DVMenuGetMenuItemIndex(_t_DVMenu menu, _t_DVMenuItem item)
{
  return menu && item ? menu->indexOfItem(item) : -1;
}

_t_DVMenu DVMenuGetParentMenubar(_t_DVMenu)
{
  // The frames' visible menu bars hold no viewer menus, and menus inside
  // the viewer menu bar answer null.
  return nullptr;
}

_t_DVMenuItem DVMenuGetParentMenuItem(_t_DVMenu menu)
{
  // Only a menu attached below another menu has a parent item.
  if (!menu || !menu->supermenu())
    return nullptr;
  return menu->holderItem();
}

void DVMenuAddMenuItem(_t_DVMenu menu, _t_DVMenuItem item, int32_t index)
{
  if (menu && item)
    menu->insertItem(item, index);
}

void DVMenuAddSeparator(_t_DVMenu menu)
{
  if (!menu)
    return;
  _t_DVMenuItem separator = DVMenuItemNew("-", "separator", nullptr, 0, 0, 0, nullptr, nullptr);
  // Inserting at the current count puts the separator last.
  menu->insertItem(separator, menu->numberOfItems());
  separator->release();
}

_t_DVMenu DVMenuClone(_t_DVMenu menu)
{
  return cloneMenu(menu, false);
}

_t_DVMenu DVMenuCloneEx(_t_DVMenu menu)
{
  return cloneMenu(menu, true);
}

void DVMenuUpdate(_t_DVMenu)
{
  DVAlertNote("AVMenuUpdate is not implemented yet!");
}
