/*
 * Keeps the model side of a menu: an ordered list of items, each held by one counted reference,
 * with uncounted pointers leading back up. Inserting, removing and destroying keep an item's
 * parent pointer in step with its place in the list. The holder pointer is set by the item that
 * carries this menu as its submenu, and supermenu() climbs through it. Name searches go down the
 * same tree, passing from menus to items and back.
 */
#include "Menu/YSMenu.h"

#include "Common/StringConv.h"
#include "Menu/YSMenuItem.h"

#include <algorithm>

YSMenu::YSMenu() = default;

YSMenu::~YSMenu()
{
  for (YSMenuItem* item : items_) {
    // An item may outlive the menu through an outside reference, so its back pointer is cleared
    // first.
    item->parent_ = nullptr;
    item->release();
  }
  items_.clear();
  if (execItem_)
    execItem_->release();
  execItem_ = nullptr;
  name_ = DU_ATOM_NULL;
}

void YSMenu::setASTitle(DUText text)
{
  if (text)
    title_ = NSStringFromASText(text);
}

void YSMenu::getASTitle(DUText text) const
{
  if (text)
    ASTextSetString(text, title_);
}

void YSMenu::setUpdateProc(DVMenuUpdateProc proc, void* clientData)
{
  procUpdate_ = proc;
  dataUpdate_ = clientData;
}

void YSMenu::update()
{
  if (procUpdate_)
    procUpdate_(this, dataUpdate_);
}

YSMenuItem* YSMenu::itemAt(int index) const
{
  return index >= 0 && index < numberOfItems() ? items_[index] : nullptr;
}

int YSMenu::indexOfItem(const YSMenuItem* item) const
{
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void YSMenu::insertItem(YSMenuItem* item, int index)
{
  if (!item)
    return;
  // Acquired before it leaves the old parent, whose reference may be the last one.
  item->acquire();
  if (item->parent_)
    item->parent_->removeItem(item);
  // Clamped after the removal, so a move within one menu counts positions without the item: in A,
  // B, C, moving A to 2 gives B, C, A.
  index = std::clamp(index, 0, numberOfItems());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void YSMenu::removeItem(YSMenuItem* item)
{
  const int index = indexOfItem(item);
  if (index < 0)
    return;
  items_.erase(items_.begin() + index);
  // Cleared before the release, which may destroy the item.
  item->parent_ = nullptr;
  item->release();
}

YSMenu* YSMenu::supermenu() const
{
  return holder_ ? holder_->parentMenu() : nullptr;
}

void YSMenu::remove()
{
  if (YSMenu* parent = supermenu())
    parent->removeItem(holder_);
}

YSMenu* YSMenu::getMenuByName(DUAtom name)
{
  if (name_ == name)
    return this;
  for (YSMenuItem* item : items_) {
    if (YSMenu* sub = item->submenu()) {
      if (YSMenu* found = sub->getMenuByName(name))
        return found;
    }
  }
  return nullptr;
}

YSMenuItem* YSMenu::getMenuItemByName(DUAtom name) const
{
  for (YSMenuItem* item : items_) {
    if (YSMenuItem* found = item->getMenuItemByName(name))
      return found;
  }
  return nullptr;
}

int YSMenu::getMenuIndex(const YSMenu* menu) const
{
  if (!menu)
    return -1;
  for (int i = 0; i < numberOfItems(); ++i) {
    if (items_[i]->submenu() == menu)
      return i;
  }
  return -1;
}

void YSMenu::setExecuteItem(YSMenuItem* item)
{
  // The new item is acquired before the old one is released, so setting the same item again cannot
  // destroy it.
  if (item)
    item->acquire();
  if (execItem_)
    execItem_->release();
  execItem_ = item;
}

YSMenu* YSMenu::clone() const
{
  // The update procedure and the execute item are not carried over either.
  auto* copy = new YSMenu;
  copy->title_ = title_;
  copy->name_ = name_;
  return copy;
}
