/*
 * Falls back to the document's own panel when the caller has none, then passes the activation to
 * the registry.
 */
#include "PageView/YSPanelActivation.h"

#include "DVAPI/DVPanelRegistry.h"

#include <folvane/du.h>

void YSActivatePanel(DVDoc doc, const char* name, void* panelView, bool activate)
{
  const DUAtom atom = DUAtomFromString(name);
  if (!panelView)
    panelView = DVDocGetPanel(doc, atom);
  if (panelView)
    DVPanelActivate(atom, panelView, activate);
}
