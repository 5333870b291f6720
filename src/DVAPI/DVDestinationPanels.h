// Reaching a document's destination panels from the viewer layer: the
// panel feature installs the two procedures at start-up; until then the
// calls do nothing.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

using DVDestPanelsReloadProc = void (*)(DVDoc doc);
using DVDestPanelsLockProc = void (*)(DVDoc doc, DUBool lock);
void DVSetDestinationPanelProcs(DVDestPanelsReloadProc reload, DVDestPanelsLockProc lock);

// Reloads every destination panel of the document, shown or not.
void DVDocReLoadDestinations(DVDoc doc);
// Stops (or lets again) the document's destination panels reload.
void DVDocLockUpdateDestinationPanels(DVDoc doc, DUBool lock);
