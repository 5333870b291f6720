/*
 * Forwards selection and tool calls made on a DVDoc handle to the YSDoc that fromDVDoc() finds for
 * it. install() has to run before the viewer layer can reach these methods, and it registers one
 * shared object for both roles. The object keeps no state of its own: selection and tools live in
 * the YSDoc. A handle without a YSDoc is tolerated, giving a null or false answer, or no action
 * where nothing is returned.
 */
#include "Document/YSDocHosts.h"

#include "Document/YSDoc.h"

YSDocHosts& YSDocHosts::shared()
{
  // Created on first use and kept until the program ends, so the pointers handed out by install()
  // stay valid.
  static YSDocHosts hosts;
  return hosts;
}

void YSDocHosts::install()
{
  DVInstallSelectionDocHost(&shared());
  DVInstallToolDocHost(&shared());
}

DUAtom YSDocHosts::selectionType(DVDoc doc) const
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  // An unknown handle gives the same answer as a document with nothing selected.
  return d ? d->selType() : DU_ATOM_NULL;
}

void* YSDocHosts::selectionData(DVDoc doc) const
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  return d ? d->selData() : nullptr;
}

void* YSDocHosts::selection(DVDoc doc) const
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  return d ? d->getSelection() : nullptr;
}

DUBool YSDocHosts::setSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight)
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  // False can mean either that the handle has no document or that the document refused the
  // selection.
  return d && d->setSelection(type, data, highlight, true);
}

DUBool YSDocHosts::addToSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight)
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  return d && d->addToSelection(type, data, highlight);
}

DUBool YSDocHosts::removeFromSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight)
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  return d && d->removeFromSelection(type, data, highlight, true);
}

DUBool YSDocHosts::clearSelection(DVDoc doc, DUBool highlight)
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  return d && d->clearSelection(highlight);
}

DUBool YSDocHosts::deleteSelection(DVDoc doc)
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  // Goes straight to the selection, past the focused panel that deleteCommand() would ask first.
  return d && d->deleteSelection();
}

void YSDocHosts::copySelection(DVDoc doc)
{
  if (YSDoc* d = YSDoc::fromDVDoc(doc))
    d->copySelection();
}

void YSDocHosts::enumSelection(DVDoc doc, void* proc, void* clientData)
{
  if (YSDoc* d = YSDoc::fromDVDoc(doc))
    d->enumSelection(proc, clientData);
}

void YSDocHosts::doSelectionProperties(DVDoc doc)
{
  if (YSDoc* d = YSDoc::fromDVDoc(doc))
    d->doSelectionProperties();
}

void YSDocHosts::setAuthSelection(DVDoc doc, void* data)
{
  if (YSDoc* d = YSDoc::fromDVDoc(doc))
    d->setAVAuthSelect(data);
}

void YSDocHosts::showSelection(DVDoc doc)
{
  if (YSDoc* d = YSDoc::fromDVDoc(doc))
    d->showSelection();
}

void YSDocHosts::enumPageRanges(DVDoc doc, void* proc, void* clientData)
{
  if (YSDoc* d = YSDoc::fromDVDoc(doc))
    d->enumPageRanges(proc, clientData);
}

DDDoc YSDocHosts::pdDoc(DVDoc doc) const
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  return d ? d->getPDDoc() : nullptr;
}

_t_DVTool* YSDocHosts::activeTool(DVDoc doc) const
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  return d ? d->activeTool() : nullptr;
}

_t_DVTool* YSDocHosts::lastActiveTool(DVDoc doc) const
{
  YSDoc* d = YSDoc::fromDVDoc(doc);
  return d ? d->lastActiveTool() : nullptr;
}

void YSDocHosts::setActiveTool(DVDoc doc, _t_DVTool* tool)
{
  if (YSDoc* d = YSDoc::fromDVDoc(doc))
    d->setActiveTool(tool);
}

void YSDocHosts::setLastActiveTool(DVDoc doc, _t_DVTool* tool)
{
  if (YSDoc* d = YSDoc::fromDVDoc(doc))
    d->setLastActiveTool(tool);
}
