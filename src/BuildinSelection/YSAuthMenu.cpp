/*
 * Assembles a new menu in display order: clones of the menu bar's edit items, submenus filled from
 * the arrange command table, whatever DVAppAddContextMenu puts in for "Authorize", and a
 * properties item. The helpers create an item or submenu, append it and drop the local reference,
 * so building ends with just the top menu left to release. Whether an arrange command is enabled
 * and whether properties shows is left to callbacks and not settled while building.
 */
#include "BuildinSelection/YSAuthMenu.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPageViewProcs.h"
#include "DVAPI/DVAuthArrange.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVSelectionDoc.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QString>

#include <cstring>

namespace {

constexpr int32_t kAtEnd = 9999;

// The caller owns the text and must pass it to DUTextDestroy.
DUText titleOf(const char* key)
{
  return ASTextFromString(LocalizedString::Lookup(QString::fromUtf8(key)));
}

// Consumes the caller's reference, so callbacks have to be set on an item before it is passed in.
void append(_t_DVMenu menu, _t_DVMenuItem item)
{
  DVMenuAddMenuItem(menu, item, kAtEnd);
  DVMenuItemRelease(item);
}

_t_DVMenuItem newItem(const char* titleKey, const char* name, _t_DVMenu submenu = nullptr)
{
  DUText title = titleOf(titleKey);
  _t_DVMenuItem item = DVMenuItemNewWithDUText(title, name, submenu, 0, 0, 0, nullptr);
  DUTextDestroy(title);
  return item;
}

_t_DVMenuItem newSeparator(const char* name)
{
  return DVMenuItemNew("-", name, nullptr, 0, 0, 0, nullptr, gExtensionID);
}

// A null titleKey makes an untitled menu, as the top-level one is.
_t_DVMenu newMenu(const char* titleKey, const char* name)
{
  DUText title = titleKey ? titleOf(titleKey) : nullptr;
  _t_DVMenu menu = DVMenuNewWithDUText(title, name, gExtensionID);
  if (title)
    DUTextDestroy(title);
  return menu;
}

// The arrange commands whose item names start with the prefix; a separator
// goes before the item named in separateBefore.
void appendArrange(_t_DVMenu menu, const char* prefix, const char* separateBefore = nullptr,
                   const char* separatorName = nullptr)
{
  int32_t count = 0;
  const DVAuthArrangeCommand* commands = DVAuthArrangeCommands(&count);
  for (int32_t i = 0; i < count; ++i) {
    const DVAuthArrangeCommand& c = commands[i];
    // Compares the prefix's length only: "Authoring_Align" (15 characters) also takes in
    // "Authoring_AlignVertical".
    if (std::strncmp(c.itemName, prefix, std::strlen(prefix)) != 0)
      continue;
    if (separateBefore && std::strcmp(c.itemName, separateBefore) == 0)
      append(menu, newSeparator(separatorName));
    _t_DVMenuItem item = newItem(c.titleKey, c.itemName);
    // The variant travels in the data pointer itself, so nothing is allocated that would have to
    // outlive the menu.
    DVMenuItemSetExecuteProc(item, c.execute, reinterpret_cast<void*>(c.variant));
    DVMenuItemSetComputeEnabledProc(item, c.isEnabled, reinterpret_cast<void*>(c.variant));
    append(menu, item);
  }
}

// Gives up the caller's submenu reference as well, so fill the submenu before calling this.
void appendSubmenu(_t_DVMenu menu, const char* titleKey, const char* name, _t_DVMenu submenu)
{
  append(menu, newItem(titleKey, name, submenu));
  DVMenuRelease(submenu);
}

DUBool hasProperties(void*)
{
  // Asks about the document active at the time of the call. A null selection type, an unknown
  // handler or a handler without ShowProperties all answer no.
  const DUAtom type = DVAuthSelectGetType(DVAuthDocSelection(DVAppGetActiveDoc()));
  DVAuthHandler handler = type == DU_ATOM_NULL ? nullptr : DVAppGetAuthHandlerByType(type);
  return handler && handler->ShowProperties;
}

} // namespace

_t_DVMenu DVAuthGetMenu(void* menuData)
{
  _t_DVMenu menu = newMenu(nullptr, "Authoring");

  _t_DVMenu edit = newMenu("menu_title_edit", "Authoring_Edit");
  for (const char* name : {"Cut", "Copy", "Paste", "Delete", "SelectAll"}) {
    _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name);
    if (!item)
      continue;
    // The acquired item belongs to the menu bar, so a clone goes into this menu. The acquired
    // reference is released whether or not cloning worked.
    if (_t_DVMenuItem clone = DVMenuItemClone(item))
      append(edit, clone);
    DVMenuItemRelease(item);
  }
  appendSubmenu(menu, "menu_title_edit", "Authoring_Edit", edit);
  append(menu, newSeparator("Authoring_endEdit"));

  _t_DVMenu align = newMenu("menu_title_align", "Authoring_Align");
  appendArrange(align, "Authoring_Align", "Authoring_AlignVertical", "Authoring_endAlign");
  appendSubmenu(menu, "menu_title_align", "Authoring_Align", align);
  _t_DVMenu center = newMenu("menu_title_center", "Authoring_Center");
  appendArrange(center, "Authoring_Center");
  appendSubmenu(menu, "menu_title_center", "Authoring_Center", center);
  _t_DVMenu distribute = newMenu("menu_title_distribute", "Authoring_Distribute");
  appendArrange(distribute, "Authoring_Distribute");
  appendSubmenu(menu, "menu_title_distribute", "Authoring_Distribute", distribute);
  _t_DVMenu size = newMenu("menu_title_size", "Authoring_Size");
  appendArrange(size, "Authoring_Size");
  appendSubmenu(menu, "menu_title_size", "Authoring_Size", size);

  // The separator and properties are appended at the end after this call, so they follow whatever
  // it adds.
  DVAppAddContextMenu(DUAtomFromString("Authorize"), menu, menuData);

  // Both show only while the selection's handler shows properties.
  _t_DVMenuItem separator = newSeparator("Authoring_endProperties");
  DVMenuItemSetComputeVisibleProc(separator, hasProperties, nullptr);
  append(menu, separator);
  _t_DVMenuItem properties = newItem("menu_title_properties", "Authoring_Properties");
  DVMenuItemSetExecuteProc(
      properties, [](void*) { DVDocDoSelectionProperties(DVAppGetActiveDoc()); }, nullptr);
  DVMenuItemSetComputeVisibleProc(properties, hasProperties, nullptr);
  append(menu, properties);
  return menu;
}
