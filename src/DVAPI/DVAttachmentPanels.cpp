/*
 * Forwards each attachment request to the procedure installed for it and drops the request when
 * the document is null or that procedure is unset; installing again replaces the whole set.
 */
#include "DVAPI/DVAttachmentPanels.h"

namespace {

DVAttachmentPanelProcs gProcs;

} // namespace

void DVSetAttachmentPanelProcs(const DVAttachmentPanelProcs& procs)
{
  gProcs = procs;
}

void DVDocAddAttachment(DVDoc doc, DUPathName* paths, int16_t count)
{
  if (doc && gProcs.add)
    gProcs.add(doc, paths, count);
}

void DVDocReLoadAttachments(DVDoc doc)
{
  if (doc && gProcs.reload)
    gProcs.reload(doc);
}

void DVDocOpenAttachAnnot(DVDoc doc, DDAnnot annot, int32_t pageNum)
{
  if (doc && gProcs.openAnnot)
    gProcs.openAnnot(doc, annot, pageNum);
}
