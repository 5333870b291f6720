// A viewer menu: a title, a name atom and items in order. Never a widget:
// visible menus are built from it (YSMenuHelper::buildMenu).
#pragma once

#include "Menu/DVMenuTypes.h"
#include "Menu/YSRefCounted.h"

#include <QString>

#include <vector>

class YSMenu : public YSRefCounted {
public:
  YSMenu();

  const QString& title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }
  // Null leaves the title unchanged.
  void setASTitle(DUText text);
  void getASTitle(DUText text) const;
  DUAtom getASName() const { return name_; }
  void setASName(DUAtom name) { name_ = name; }

  void setUpdateProc(DVMenuUpdateProc proc, void* clientData);
  // Runs the update procedure, when set, before the menu is shown.
  void update();

  int numberOfItems() const { return static_cast<int>(items_.size()); }
  // Null outside 0 .. count - 1.
  YSMenuItem* itemAt(int index) const;
  // -1 when the item is not in this menu.
  int indexOfItem(const YSMenuItem* item) const;
  // Clamped to 0 .. count; the menu takes a reference. An item held by
  // another menu leaves it first.
  void insertItem(YSMenuItem* item, int index);
  // Drops the menu's reference.
  void removeItem(YSMenuItem* item);

  // The item whose submenu this is, and the menu holding that item.
  YSMenuItem* holderItem() const { return holder_; }
  YSMenu* supermenu() const;
  // Takes this menu out of its supermenu.
  void remove();

  // Depth first in item order, a menu before its contents.
  YSMenu* getMenuByName(DUAtom name);
  YSMenuItem* getMenuItemByName(DUAtom name) const;
  // The first item whose submenu is menu, or -1.
  int getMenuIndex(const YSMenu* menu) const;

  YSMenuItem* getExecuteItem() const { return execItem_; }
  void setExecuteItem(YSMenuItem* item);

  // Owned by the caller: same title and name, no items.
  YSMenu* clone() const;

private:
  friend class YSMenuItem;
  ~YSMenu() override;

  QString title_;
  DUAtom name_ = DU_ATOM_NULL;
  std::vector<YSMenuItem*> items_;
  YSMenuItem* holder_ = nullptr;
  DVMenuUpdateProc procUpdate_ = nullptr;
  void* dataUpdate_ = nullptr;
  YSMenuItem* execItem_ = nullptr;
};
