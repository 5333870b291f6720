/*
 * Forwards destination panel calls through two replaceable procedures; a null document or a
 * missing procedure makes a call do nothing, and each install replaces both.
 */
#include "DVAPI/DVDestinationPanels.h"

namespace {

DVDestPanelsReloadProc gReload = nullptr;
DVDestPanelsLockProc gLock = nullptr;

} // namespace

void DVSetDestinationPanelProcs(DVDestPanelsReloadProc reload, DVDestPanelsLockProc lock)
{
  gReload = reload;
  gLock = lock;
}

void DVDocReLoadDestinations(DVDoc doc)
{
  if (doc && gReload)
    gReload(doc);
}

void DVDocLockUpdateDestinationPanels(DVDoc doc, DUBool lock)
{
  if (doc && gLock)
    gLock(doc, lock);
}
