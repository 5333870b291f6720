// The "Destinations" navigation panel's start-up, its commands and menus,
// and the entry points by which other features reach a document's
// destination panels.
#pragma once

#include "BuildinPanel/Destination/YSDestItem.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QStringList>

class QPoint;
class YSDestinationPanel;

// Run once by InitBuildinPanel, after the panel's toggle button.
void InitDestinationPanel();

// Every destination panel of the document, shown or hidden.
void UpdateAllDestPanels(DVDoc doc);
void LockUpdateDestPanels(DVDoc doc, bool lock);

// The active document's panel, or null.
YSDestinationPanel* GetDestPanel();

// Panel handler procedures.
void* DestinationPanelCreate(DVDoc doc, void* reserved1, void* reserved2);
void* DestinationPanelGetIcon();
void DestinationPanelGetHelpText(DUText text);

// Menus kept for the life of the application; the options button's menu
// is a separate one.
void* GetDestinationPopupMenu();
void* GetDestinationOptionsMenu();
void* CreateDestinationOptionsMenu();
// The context menu with rows selected, else the options menu.
void PopUpDestinationMenu(bool rowsSelected, const QPoint& globalPos);

// Command pairs.
DUBool DestinationNewEnabled(void*);
void DestinationNewExecute(void*);
DUBool DestinationDeleteEnabled(void*);
void DestinationDeleteExecute(void*);
DUBool DestinationSetEnabled(void*);
void DestinationSetExecute(void*);
DUBool DestinationGotoEnabled(void*);
void DestinationGotoExecute(void*);
DUBool DestinationRenameEnabled(void*);
void DestinationRenameExecute(void*);
DUBool DestinationSortByNameEnabled(void*);
void DestinationSortByNameExecute(void*);
DUBool DestinationSortByPageEnabled(void*);
void DestinationSortByPageExecute(void*);

// One panel's change, announced to every destination panel of the document.
void BroadcastNewDest(DDDoc doc, const YSDestItem& item);
void BroadcastDeleteDests(DDDoc doc, const QStringList& names);
void BroadcastSetDest(DDDoc doc, const YSDestItem& item);
void BroadcastRenameDest(DDDoc doc, const YSDestRenameData& data);
