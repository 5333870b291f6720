/*
 * Passes the selection calls of a document to the one installed host, which keeps the selection.
 * These calls get the host through hostFor, so a null document and a missing host give the same
 * neutral answer. Only the effective type needs more: it also asks the selection server registered
 * for the stored type. Setting and adding turn away null data before the host sees it.
 */
#include "DVAPI/DVSelectionDoc.h"

#include "DVAPI/DVAlert.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/DVSelectionServer.h"

#include <utility>

namespace {

DVSelectionDocHost* gHost = nullptr;

// One host serves all documents; the document only decides whether there is a host to ask.
DVSelectionDocHost* hostFor(DVDoc doc)
{
  return doc ? gHost : nullptr;
}

} // namespace

DVSelectionDocHost* DVInstallSelectionDocHost(DVSelectionDocHost* host)
{
  return std::exchange(gHost, host);
}

DVSelectionDocHost* DVCurrentSelectionDocHost()
{
  return gHost;
}

DUAtom DVDocGetSelectionType(DVDoc doc)
{
  DVSelectionDocHost* host = hostFor(doc);
  if (!host)
    return DU_ATOM_NULL;
  const DUAtom stored = host->selectionType(doc);
  if (stored == DU_ATOM_NULL)
    return DU_ATOM_NULL;
  _t_DVDocSelectionServer* server = DVDocGetSelectionServerByType(stored);
  // The server gets the data exactly as stored, not the unwrapped data of selection(), because it
  // is found by the stored type. For a "General" selection that is the General record, from which
  // the server can report another type.
  if (server && server->GetSelectionType)
    return server->GetSelectionType(doc, host->selectionData(doc));
  // Also reached when no server is registered for the stored type, so the selection still has a
  // type to report.
  return stored;
}

DUAtom DVDocGetSelectionOwnerType(DVDoc doc)
{
  DVSelectionDocHost* host = hostFor(doc);
  // The server is not asked here, so this answer can differ from DVDocGetSelectionType.
  return host ? host->selectionType(doc) : DU_ATOM_NULL;
}

void* DVDocGetSelection(DVDoc doc)
{
  DVSelectionDocHost* host = hostFor(doc);
  return host ? host->selection(doc) : nullptr;
}

DUBool DVDocSetSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight)
{
  DVSelectionDocHost* host = hostFor(doc);
  // This test comes before the one for the type, so DU_ATOM_NULL with null data does not clear the
  // selection.
  if (!host || !data)
    return false;
  if (type == DU_ATOM_NULL) {
    // The host's answer is dropped: false tells the caller that no selection was set, not that
    // clearing failed.
    host->clearSelection(doc, highlight);
    return false;
  }
  return host->setSelection(doc, type, data, highlight);
}

DUBool DVDocAddToSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight)
{
  DVSelectionDocHost* host = hostFor(doc);
  if (!host || !data)
    return false;
  return host->addToSelection(doc, type, data, highlight);
}

DUBool DVDocRemoveFromSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight)
{
  DVSelectionDocHost* host = hostFor(doc);
  // Unlike in setting and adding, null data is passed on, and the host decides what it means.
  return host ? host->removeFromSelection(doc, type, data, highlight) : false;
}

DUBool DVDocClearSelection(DVDoc doc, DUBool highlight)
{
  DVSelectionDocHost* host = hostFor(doc);
  return host ? host->clearSelection(doc, highlight) : false;
}

DUBool DVDocDeleteSelection(DVDoc doc)
{
  DVSelectionDocHost* host = hostFor(doc);
  return host ? host->deleteSelection(doc) : false;
}

void DVDocCopySelection(DVDoc doc)
{
  if (DVSelectionDocHost* host = hostFor(doc))
    host->copySelection(doc);
}

void DVDocEnumSelection(DVDoc doc, void* proc, void* clientData)
{
  if (DVSelectionDocHost* host = hostFor(doc))
    host->enumSelection(doc, proc, clientData);
}

void DVDocDoSelectionProperties(DVDoc doc)
{
  if (DVSelectionDocHost* host = hostFor(doc))
    host->doSelectionProperties(doc);
}

void DVDocSetAuthSelection(DVDoc doc, void* data)
{
  if (DVSelectionDocHost* host = hostFor(doc))
    host->setAuthSelection(doc, data);
}

void DVDocShowSelection(DVDoc doc)
{
  if (DVSelectionDocHost* host = hostFor(doc))
    host->showSelection(doc);
}

void DVDocSelectionEnumPageRanges(DVDoc doc, void* proc, void* clientData)
{
  if (DVSelectionDocHost* host = hostFor(doc))
    host->enumPageRanges(doc, proc, clientData);
}

void DVDocGetPageText(DVDoc, int32_t, void*, DUAtom, void*, void*)
{
  DVAlertNote("DVDocGetPageText is not implemented yet!");
}
