/*
 * Registers the destination panel, builds its tool bar and menus, and carries commands and changes
 * between them and the panels. A command keeps no document of its own: each procedure looks up the
 * active document's panel when it runs and hands the work to it. In the other direction, the
 * Broadcast functions and the update and lock calls all go through announce, which posts one
 * YSDocChange; the panels that observe the document change their rows from that.
 */
#include "BuildinPanel/Destination/DestinationPanel.h"

#include "BuildinPanel/Destination/DestinationOps.h"
#include "BuildinPanel/Destination/YSDestinationPanel.h"
#include "CommandUI/YSImageNamed.h"
#include "CommandUI/YSPanelToolBar.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDestinationPanels.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/DVMenuPopUp.h"
#include "Notification/YSDocChanges.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QImage>
#include <QPoint>

#include <string>
#include <vector>

namespace {

const char* const kPanelName = "Destinations";

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// The registry hands the panel back as a plain pointer. DestinationPanelCreate gave it out as a
// QWidget pointer, so it must be read as exactly that before the cast down to the panel; a widget
// of another class gives null.
YSDestinationPanel* asPanel(void* view)
{
  return view ? qobject_cast<YSDestinationPanel*>(static_cast<QWidget*>(view)) : nullptr;
}

// Every destination panel of the document hears of it through the
// document's changes.
void announce(DDDoc doc, YSDestChangeKind kind, const QStringList& names = {}, int32_t page = -1)
{
  if (!doc)
    return;
  // The change only points to this vector, which ends with the call, so an observer that wants the
  // names later has to copy them.
  std::vector<std::string> utf8;
  for (const QString& name : names)
    utf8.push_back(name.toStdString());
  YSDocChange change;
  change.doc = doc;
  change.flags = kYSDocDestinations;
  change.destKind = kind;
  change.destNames = &utf8;
  change.firstPage = page;
  change.lastPage = page;
  YSDocChanges::post(change);
}

// What one menu item needs: its internal name, the key of its localized title, and the two
// procedures the menu calls.
struct Command {
  const char* name;
  const char* titleKey;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
};

const Command kNew{"DestinationNew", "destination_menu_title_new", DestinationNewEnabled,
                   DestinationNewExecute};
const Command kSortByName{"DestinationSortByName", "destination_menu_title_sortbyname",
                          DestinationSortByNameEnabled, DestinationSortByNameExecute};
const Command kSortByPage{"DestinationSortByPage", "destination_menu_title_sortbypage",
                          DestinationSortByPageEnabled, DestinationSortByPageExecute};
const Command kGoto{"DestinationGoto", "destination_menu_title_goto", DestinationGotoEnabled,
                    DestinationGotoExecute};
const Command kDelete{"DestinationDelete", "destination_menu_title_del", DestinationDeleteEnabled,
                      DestinationDeleteExecute};
const Command kSet{"DestinationSet", "destination_menu_title_set", DestinationSetEnabled,
                   DestinationSetExecute};
const Command kRename{"DestinationRename", "destination_menu_title_rename",
                      DestinationRenameEnabled, DestinationRenameExecute};

void appendItem(_t_DVMenu menu, const Command& command)
{
  _t_DVMenuItem item = DVMenuItemNew(localized(command.titleKey).toUtf8().constData(), command.name,
                                     nullptr, 0, 0, 0, nullptr, gExtensionID);
  // The client data is null because the procedures find their panel through GetDestPanel. One item
  // can therefore serve whichever document is active.
  DVMenuItemSetComputeEnabledProc(item, command.enabled, nullptr);
  DVMenuItemSetExecuteProc(item, command.execute, nullptr);
  DVMenuAddMenuItem(menu, item, 9999);
  // The menu has the item by now; this gives up the reference that was made here.
  DVMenuItemRelease(item);
}

void appendSeparator(_t_DVMenu menu)
{
  _t_DVMenuItem item = DVMenuItemNew("-", "separator", nullptr, 0, 0, 0, nullptr, gExtensionID);
  DVMenuAddMenuItem(menu, item, 9999);
  DVMenuItemRelease(item);
}

// The tool bar's buttons in order. The options button has no procedures, since it opens a menu
// instead of running a command.
const YSPanelButton kButtons[] = {
    {"DestinationNew", "panel_add_32", "destination_toolbar_help_new", DestinationNewEnabled,
     DestinationNewExecute},
    {"DestinationDelete", "panel_delete_32", "destination_toolbar_help_del",
     DestinationDeleteEnabled, DestinationDeleteExecute},
    {"DestinationSet", "panel_set_destination_32", "destination_toolbar_help_set",
     DestinationSetEnabled, DestinationSetExecute},
    {"DestinationOptions", "panel_options_32", "destination_toolbar_help_options", nullptr,
     nullptr},
};

_t_DVToolBar makeToolBar()
{
  // A new options menu is made for the button here, apart from the one GetDestinationOptionsMenu
  // keeps.
  return YSMakePanelToolBar("DestinationPanelToolBar", kButtons, [](const char*) {
    return static_cast<_t_DVMenu>(CreateDestinationOptionsMenu());
  });
}

void reloadProc(DVDoc doc)
{
  UpdateAllDestPanels(doc);
}

void lockProc(DVDoc doc, DUBool lock)
{
  LockUpdateDestPanels(doc, lock != 0);
}

} // namespace

void InitDestinationPanel()
{
  // Zeroed first, so the handlers not set below stay null.
  _t_DVPanelHandlerRec procs{};
  procs.Create = &DestinationPanelCreate;
  procs.GetIcon = &DestinationPanelGetIcon;
  procs.GetHelpText = &DestinationPanelGetHelpText;
  // The encoded title is taken from this text, so the text is destroyed only after the
  // registration call.
  DUText title = ASTextFromString(localized("destination_panel_title"));
  DVAppRegisterNavigationPanel(kPanelName, DUTextGetEncoded(title, DVAppGetLanguageEncoding()), 0,
                               &procs, makeToolBar());
  DUTextDestroy(title);
  DVSetDestinationPanelProcs(&reloadProc, &lockProc);
}

// Posts a reread instead of calling the panels, so hidden ones hear of it as well. A null document
// does nothing.
void UpdateAllDestPanels(DVDoc doc)
{
  if (doc)
    announce(DVDocGetDDDoc(doc), kYSDestReread);
}

void LockUpdateDestPanels(DVDoc doc, bool lock)
{
  if (doc)
    announce(DVDocGetDDDoc(doc), lock ? kYSDestHeld : kYSDestReleased);
}

YSDestinationPanel* GetDestPanel()
{
  const DVDoc doc = DVAppGetActiveDoc();
  return doc ? asPanel(DVDocGetPanel(doc, DUAtomFromString(kPanelName))) : nullptr;
}

void* DestinationPanelCreate(DVDoc doc, void*, void*)
{
  // The cast to QWidget comes before the pointer loses its type; asPanel relies on it.
  return static_cast<QWidget*>(new YSDestinationPanel(doc));
}

void* DestinationPanelGetIcon()
{
  // Static because the caller gets the address of the image, which must outlive this call.
  static QImage icon = YSImageNamed("panel_destinations_32");
  return &icon;
}

void DestinationPanelGetHelpText(DUText text)
{
  ASTextSetString(text, localized("destination_panel_help"));
}

void* CreateDestinationOptionsMenu()
{
  _t_DVMenu menu = DVMenuNew("", "DestinationOptions", gExtensionID);
  appendItem(menu, kNew);
  appendItem(menu, kSortByName);
  appendItem(menu, kSortByPage);
  return menu;
}

void* GetDestinationOptionsMenu()
{
  static void* menu = CreateDestinationOptionsMenu();
  return menu;
}

void* GetDestinationPopupMenu()
{
  // Built on the first call and kept. Sharing one menu between documents works because its items
  // look up the active panel each time they are asked or run.
  static void* menu = [] {
    _t_DVMenu made = DVMenuNew("", "DestinationPopupMenu", gExtensionID);
    appendItem(made, kGoto);
    appendSeparator(made);
    appendItem(made, kDelete);
    appendItem(made, kSet);
    appendItem(made, kRename);
    return static_cast<void*>(made);
  }();
  return menu;
}

// The popup menu's commands all need a selected row, so without one the options menu, whose
// commands need none, is shown instead.
void PopUpDestinationMenu(bool rowsSelected, const QPoint& globalPos)
{
  auto menu = static_cast<_t_DVMenu>(rowsSelected ? GetDestinationPopupMenu()
                                                  : GetDestinationOptionsMenu());
  DVMenuDoPopUp(menu, static_cast<int16_t>(globalPos.x()), static_cast<int16_t>(globalPos.y()), 0,
                0);
}

// New Destination needs no row: without a panel the document gets it and a
// panel made later lists it.
DUBool DestinationNewEnabled(void*)
{
  const YSDestinationPanel* panel = GetDestPanel();
  // Without an active document there is no panel either, and DestinationsEditable answers false
  // for the null document.
  return (panel ? panel->canNewDest() : DestinationsEditable(DVAppGetActiveDoc())) ? 1 : 0;
}

void DestinationNewExecute(void*)
{
  if (YSDestinationPanel* panel = GetDestPanel())
    panel->newDest();
  else
    NewDestinationAtView(DVAppGetActiveDoc());
}

// This and the pairs below need a panel, since they act on its selected rows. The panel's own
// can... method decides, so menu, tool bar and keyboard follow the same conditions.
DUBool DestinationDeleteEnabled(void*)
{
  const YSDestinationPanel* panel = GetDestPanel();
  return panel && panel->canDelDest() ? 1 : 0;
}

void DestinationDeleteExecute(void*)
{
  if (YSDestinationPanel* panel = GetDestPanel())
    panel->delDest();
}

DUBool DestinationSetEnabled(void*)
{
  const YSDestinationPanel* panel = GetDestPanel();
  return panel && panel->canSetDest() ? 1 : 0;
}

void DestinationSetExecute(void*)
{
  if (YSDestinationPanel* panel = GetDestPanel())
    panel->setDest();
}

DUBool DestinationGotoEnabled(void*)
{
  const YSDestinationPanel* panel = GetDestPanel();
  return panel && panel->canGotoDest() ? 1 : 0;
}

void DestinationGotoExecute(void*)
{
  if (YSDestinationPanel* panel = GetDestPanel())
    panel->gotoDest();
}

DUBool DestinationRenameEnabled(void*)
{
  const YSDestinationPanel* panel = GetDestPanel();
  return panel && panel->canRenameDest() ? 1 : 0;
}

void DestinationRenameExecute(void*)
{
  if (YSDestinationPanel* panel = GetDestPanel())
    panel->renameDest();
}

DUBool DestinationSortByNameEnabled(void*)
{
  const YSDestinationPanel* panel = GetDestPanel();
  // One row has nothing to sort. Editing rights are not asked for, because sorting changes the
  // order of the rows and not the document.
  return panel && panel->getDestCount() > 1 ? 1 : 0;
}

void DestinationSortByNameExecute(void*)
{
  // The command sorts ascending however often it is chosen; a click on the column header flips the
  // direction instead.
  if (YSDestinationPanel* panel = GetDestPanel())
    panel->sortList(0, true);
}

DUBool DestinationSortByPageEnabled(void* clientData)
{
  // Both sorts need the same thing, more than one row.
  return DestinationSortByNameEnabled(clientData);
}

void DestinationSortByPageExecute(void*)
{
  if (YSDestinationPanel* panel = GetDestPanel())
    panel->sortList(1, true);
}

// The panel that made the destination gets its row through this announcement too, like the
// document's other panels.
void BroadcastNewDest(DDDoc doc, const YSDestItem& item)
{
  announce(doc, kYSDestAdded, {item.name}, item.pageNum);
}

void BroadcastDeleteDests(DDDoc doc, const QStringList& names)
{
  announce(doc, kYSDestRemoved, names);
}

void BroadcastSetDest(DDDoc doc, const YSDestItem& item)
{
  announce(doc, kYSDestPointed, {item.name}, item.pageNum);
}

void BroadcastRenameDest(DDDoc doc, const YSDestRenameData& data)
{
  // The order matters: the old name goes first and the new one second, and a panel ignores a
  // rename that does not carry exactly two names.
  announce(doc, kYSDestRenamed, {data.name1, data.name2});
}
