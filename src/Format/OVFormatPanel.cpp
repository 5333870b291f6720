/*
 * Passes each call on to one process-wide host, together with the document it concerns. The
 * functions hold no panel state of their own; they only turn DUBool flags into bool and supply the
 * answer when there is no host to ask.
 */
#include "Format/OVFormatPanel.h"

namespace {

OVFormatDocHost* gHost = nullptr;

OVFormatDocHost* hostFor(DVDoc doc)
{
  // A null document counts as no host, so callers need a single test and a host is not called with
  // a null document.
  return doc ? gHost : nullptr;
}

} // namespace

OVFormatDocHost* OVInstallFormatDocHost(OVFormatDocHost* host)
{
  // Handing back the old host lets a caller put it back later.
  OVFormatDocHost* previous = gHost;
  gHost = host;
  return previous;
}

void* OVDocGetFormatPanelView(DVDoc doc, uint32_t type)
{
  OVFormatDocHost* host = hostFor(doc);
  return host ? host->formatPanelView(doc, type) : nullptr;
}

void* OVDocGetFormatPanelViewController(DVDoc doc, uint32_t type)
{
  OVFormatDocHost* host = hostFor(doc);
  return host ? host->formatPanelViewController(doc, type) : nullptr;
}

void OVDocShowFormatPanel(DVDoc doc, uint32_t type, DUBool force)
{
  if (OVFormatDocHost* host = hostFor(doc))
    host->showFormatPanel(doc, type, force != 0);
}

void OVDocHideFormatPanel(DVDoc doc)
{
  if (OVFormatDocHost* host = hostFor(doc))
    host->hideFormatPanel(doc);
}

void OVDocDisableFormatPanel(DVDoc doc)
{
  if (OVFormatDocHost* host = hostFor(doc))
    host->disableFormatPanel(doc);
}

uint32_t OVDocGetCurrentFormatPanel(DVDoc doc)
{
  OVFormatDocHost* host = hostFor(doc);
  // 0xFFFFFFFF is -1 as an unsigned value.
  return host ? host->currentFormatPanel(doc) : 0xFFFFFFFFu;
}

void OVDocEnumFormatPanel(DVDoc doc, uint32_t type, DUBool onlyActive, OVFormatPanelEnumProc proc,
                          void* clientData)
{
  if (OVFormatDocHost* host = hostFor(doc))
    host->enumFormatPanel(doc, type, onlyActive != 0, proc, clientData);
}

DUBool OVDocCanShowFormatPanel(DVDoc doc, uint32_t type)
{
  OVFormatDocHost* host = hostFor(doc);
  // The conditional covers the whole && expression: 1 needs both a host and its consent.
  return host && host->canShowFormatPanel(doc, type) ? 1 : 0;
}

void OVDocShowArrangeTool(DVDoc doc, DUBool show, DUBool selected)
{
  if (OVFormatDocHost* host = hostFor(doc))
    host->showArrangeTool(doc, show != 0, selected != 0);
}
