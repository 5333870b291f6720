/*
 * Connects menu items to scripts and fixed states. The create functions make a cell and share its
 * ownership between the menu item and a static list, and the item procedures later get that cell
 * back as a raw pointer. Script cells go through runInMenuEvent, which opens an event on the
 * active document, runs the script and reads the result; flag cells are simply read.
 */
#include "JavaScript/JSMenuScripts.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "JavaScript/JSCommon.h"
#include "Menu/YSMenuItem.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

std::vector<std::shared_ptr<ItemExecData>>& scriptCells()
{
  static std::vector<std::shared_ptr<ItemExecData>> cells;
  return cells;
}

std::vector<std::shared_ptr<MenuItemExData>>& flagCells()
{
  static std::vector<std::shared_ptr<MenuItemExData>> cells;
  return cells;
}

// Compares handles only and never uses doc itself, so it may be asked about a document that has
// already closed. The callback answers 0 to end the enumeration at the first match.
bool isOpen(DDDoc doc)
{
  struct Search {
    DDDoc doc;
    bool found = false;
  } search{doc};
  DVAppEnumDocs(
      [](DVDoc open, void* data) -> DUBool {
        auto* s = static_cast<Search*>(data);
        s->found = s->found || DVDocGetDDDoc(open) == s->doc;
        return s->found ? 0 : 1;
      },
      &search);
  return search.found;
}

// Runs the cell's script in a ("Menu", "Exec") event of the active
// document and answers the event's result flag; none without a document.
// The event ends on the document it began on, unless that one closed.
std::optional<uint16_t> runInMenuEvent(const void* data)
{
  const auto* cell = static_cast<const ItemExecData*>(data);
  const ESHFTView* es = JSEngine();
  DVDoc active = DVAppGetActiveDoc();
  DDDoc doc = active ? DVDocGetDDDoc(active) : nullptr;
  if (!cell || !es || !doc)
    return std::nullopt;
  ESEventRec event{};
  event.size = sizeof event;
  event.type = DUTextFromEncoded("Menu", 2);
  event.name = DUTextFromEncoded("Exec", 2);
  event.target = doc;
  event.attached = DUTextFromEncoded(cell->script.c_str(), 2);
  es->beginEvent(doc, &event);
  ESValue ignored = 0;
  es->runScript(doc, cell->script.c_str(), &ignored);
  ESEventRec after{};
  // The result has to be read while the event is still current, before endEvent. Without a current
  // event it counts as 0.
  const uint16_t result = es->currentEvent(doc, &after) ? after.result : 0;
  if (isOpen(doc))
    es->endEvent(doc);
  // The event record refers to these three texts, so they are destroyed only after the event has
  // ended.
  DUTextDestroy(event.type);
  DUTextDestroy(event.name);
  DUTextDestroy(event.attached);
  return result;
}

} // namespace

// Without an item, the list is the cell's only owner, and the returned pointer is good only until
// JSDropItemExecData runs.
ItemExecData* CreateItemExecData(_t_DVMenuItem item, const std::string& script)
{
  auto cell = std::make_shared<ItemExecData>(ItemExecData{script});
  if (item)
    item->keepClientData(cell);
  scriptCells().push_back(cell);
  return cell.get();
}

MenuItemExData* CreateMenuItemExData(_t_DVMenuItem item, bool flag)
{
  auto cell = std::make_shared<MenuItemExData>(MenuItemExData{int16_t(flag ? 1 : 0)});
  if (item)
    item->keepClientData(cell);
  flagCells().push_back(cell);
  return cell.get();
}

void JSDropItemExecData()
{
  scriptCells().clear();
}

void JSDropMenuItemExData()
{
  flagCells().clear();
}

void ItemExecuteProc(void* cell)
{
  runInMenuEvent(cell);
}

DUBool ItemEnabledProc(void* cell)
{
  // The script runs on every query. No cell, engine or active document counts as 0, so the item is
  // then disabled.
  return runInMenuEvent(cell).value_or(0) ? 1 : 0;
}

DUBool ItemMarkedProc(void* cell)
{
  return runInMenuEvent(cell).value_or(0) ? 1 : 0;
}

DUBool HideProc(void*)
{
  return 0;
}

DUBool AVMenuItemEnabledProc(void*)
{
  return 1;
}

DUBool AVMenuItemVisibleProc(void*)
{
  return 1;
}

void AVMenuItemExeProc(void*) {}

DUBool AVMenuItemExEnabledProc(void* cell)
{
  return cell ? (static_cast<MenuItemExData*>(cell)->flag ? 1 : 0) : 1;
}

DUBool AVMenuItemExMarkedProc(void* cell)
{
  return cell ? (static_cast<MenuItemExData*>(cell)->flag ? 1 : 0) : 0;
}
