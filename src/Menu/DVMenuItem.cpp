/*
 * Implements the item functions as calls on YSMenuItem that tolerate a null item. The three
 * creating functions meet in DVMenuItemNewWithDUText, which fills a new item and binds it through
 * the shared YSMenuHelper. Ownership differs among the results: created and cloned items and the
 * acquired submenu carry a reference for the caller, the parent menu does not.
 */
#include "Menu/DVMenuItem.h"

#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "Menu/MenuTitle.h"
#include "Menu/YSMenu.h"
#include "Menu/YSMenuHelper.h"
#include "Menu/YSMenuItem.h"

#include <folvane/du.h>

_t_DVMenuItem DVMenuItemNew(const char* title, const char* name, _t_DVMenu submenu,
                            DUBool longMenusOnly, int8_t shortcut, int16_t flags, QImage* icon,
                            DUExtension)
{
  // The text is a temporary: it is made and destroyed in engine frames on either side of the
  // item's creation. Without a title both steps are skipped and the item is created with a null
  // text.
  DUText text = nullptr;
  if (title)
    CallInEngineFrame([&] { text = ASTextFromTString(title); });
  _t_DVMenuItem item =
      DVMenuItemNewWithDUText(text, name, submenu, longMenusOnly, shortcut, flags, icon);
  if (text)
    CallInEngineFrame([&] { DUTextDestroy(text); });
  return item;
}

// The unnamed flag is not stored.
_t_DVMenuItem DVMenuItemNewWithDUText(DUText title, const char* name, _t_DVMenu submenu, DUBool,
                                      int8_t shortcut, int16_t flags, QImage* icon)
{
  auto* item = new YSMenuItem;
  item->setASName(name ? DUAtomFromString(name) : DU_ATOM_NULL);
  item->setASTitle(title);
  item->setAVIcon(icon);
  item->setShortcut(shortcut, flags);
  item->setSubmenu(submenu);
  // Binding comes last, so the helper is given an item that already has its name, title, shortcut
  // and submenu.
  YSMenuHelper::shared().bind(item);
  return item;
}

_t_DVMenuItem DVMenuItemNewWithVKey(DUText title, const char* name, _t_DVMenu submenu,
                                    DUBool longMenusOnly, int8_t shortcut, int16_t flags,
                                    QImage* icon)
{
  // The shortcut code is passed on unchanged, so a virtual-key code takes the same path as a
  // character.
  return DVMenuItemNewWithDUText(title, name, submenu, longMenusOnly, shortcut, flags, icon);
}

void DVMenuItemAcquire(_t_DVMenuItem item)
{
  if (item)
    item->acquire();
}

void DVMenuItemRelease(_t_DVMenuItem item)
{
  if (item)
    item->release();
}

void DVMenuItemRemove(_t_DVMenuItem item)
{
  if (item)
    item->remove();
}

DUAtom DVMenuItemGetName(_t_DVMenuItem item)
{
  return item ? item->getASName() : DU_ATOM_NULL;
}

int32_t DVMenuItemGetTitle(_t_DVMenuItem item, char* buffer, int32_t size)
{
  return item ? YSCopyEncodedTitle(item->title(), buffer, size) : 0;
}

void DVMenuItemGetTitleAsDUText(_t_DVMenuItem item, DUText title)
{
  if (item)
    item->getASTitle(title);
}

void DVMenuItemSetTitle(_t_DVMenuItem item, const char* title)
{
  // The bytes are read as UTF-8, while DVMenuItemGetTitle writes the application language
  // encoding. A null title leaves the old one in place.
  if (item && title)
    item->setTitle(QString::fromUtf8(title));
}

void DVMenuItemSetTitleWithDUText(_t_DVMenuItem item, DUText title)
{
  if (item)
    item->setASTitle(title);
}

DUBool DVMenuItemGetShortcut(_t_DVMenuItem item, int8_t* key, int16_t* flags)
{
  // For a null item getShortcut is not called, so key and flags stay as the caller left them.
  return item && item->getShortcut(key, flags) ? 1 : 0;
}

DUBool DVMenuItemGetLongOnly(_t_DVMenuItem)
{
  return 1;
}

void DVMenuItemSetExecuteProc(_t_DVMenuItem item, DVExecuteProc proc, void* clientData)
{
  // The client data is handed back to the procedure when it is called, so it must stay valid for
  // as long as the procedure is set.
  if (item)
    item->setExecuteProc(proc, clientData);
}

void DVMenuItemSetComputeEnabledProc(_t_DVMenuItem item, DVComputeStateProc proc, void* clientData)
{
  if (item)
    item->setComputeEnabledProc(proc, clientData);
}

void DVMenuItemSetComputeMarkedProc(_t_DVMenuItem item, DVComputeStateProc proc, void* clientData)
{
  if (item)
    item->setComputeMarkedProc(proc, clientData);
}

void DVMenuItemSetComputeVisibleProc(_t_DVMenuItem item, DVComputeStateProc proc, void* clientData)
{
  if (item)
    item->setComputeVisibleProc(proc, clientData);
}

_t_DVMenu DVMenuItemAcquireSubmenu(_t_DVMenuItem item)
{
  // A null item and an item without a submenu both give null; otherwise the caller gets a
  // reference of its own.
  YSMenu* submenu = item ? item->submenu() : nullptr;
  if (submenu)
    submenu->acquire();
  return submenu;
}

DUBool DVMenuItemIsEnabled(_t_DVMenuItem item)
{
  // Reads as (!item || enabled) ? 1 : 0, since the conditional binds last; this is how a null item
  // comes out as enabled.
  return !item || item->isEnabled() ? 1 : 0;
}

DUBool DVMenuItemIsMarked(_t_DVMenuItem item)
{
  return item && item->isMarked() ? 1 : 0;
}

DUBool DVMenuItemIsVisible(_t_DVMenuItem item)
{
  return item && item->isVisible() ? 1 : 0;
}

void DVMenuItemExecute(_t_DVMenuItem item)
{
  if (item)
    item->execute();
}

_t_DVMenu DVMenuItemGetParentMenu(_t_DVMenuItem item)
{
  // No reference is added here, unlike for the submenu.
  return item ? item->parentMenu() : nullptr;
}

_t_DVMenuItem DVMenuItemClone(_t_DVMenuItem item)
{
  return item ? item->clone() : nullptr;
}

_t_DVMenuItem DVMenuItemCloneEx(_t_DVMenuItem item)
{
  return item ? item->cloneEx() : nullptr;
}

void DVMenuItemSetSearchTitle(_t_DVMenuItem, DUText) {}

void DVMenuItemSetReturnWithDUText(_t_DVMenuItem, DUText) {}

void DVMenuItemGetReturnAsDUText(_t_DVMenuItem, DUText) {}
