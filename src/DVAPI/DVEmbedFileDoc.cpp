/*
 * Holds one table of procedures and forwards each request through it after checking the required
 * pointers. A table may be partly filled: an entry left null makes just its own request answer
 * null or 0.
 */
#include "DVAPI/DVEmbedFileDoc.h"

namespace {

DVEmbedDocProcs gProcs{};

} // namespace

void DVSetEmbedDocProcs(const DVEmbedDocProcs* procs)
{
  // The whole table is replaced, so entries from an earlier installation do not survive.
  gProcs = procs ? *procs : DVEmbedDocProcs{};
}

DVDoc DVDocOpenFromEmbedPath(const _t_DVEmbedFilePath* path)
{
  return path && gProcs.openFromEmbedPath ? gProcs.openFromEmbedPath(path) : nullptr;
}

_t_DVEmbedFilePath* DVDocGetEmbedPath(DVDoc doc)
{
  return doc && gProcs.getEmbedPath ? gProcs.getEmbedPath(doc) : nullptr;
}

DDDoc DVOpenDDDocFromEmbedPath(const _t_DVEmbedFilePath* path)
{
  // Same path as the call with flags, using 0.
  return AVOpenPDDocFromEmbedPathEx(path, 0);
}

DDDoc AVOpenPDDocFromEmbedPathEx(const _t_DVEmbedFilePath* path, int32_t flags)
{
  return path && gProcs.openDDDocFromEmbedPath ? gProcs.openDDDocFromEmbedPath(path, flags)
                                               : nullptr;
}

DUBool DVSaveDDDocWithEmbedPath(DDDoc doc, const _t_DVEmbedFilePath* path)
{
  return doc && path && gProcs.saveDDDocWithEmbedPath ? gProcs.saveDDDocWithEmbedPath(doc, path)
                                                      : 0;
}

DVDoc DVDocOpenFromGoToEAction(DVDoc doc, DDAction action)
{
  // Only doc is checked here; the action reaches the procedure as it came.
  return doc && gProcs.openFromGoToEAction ? gProcs.openFromGoToEAction(doc, action) : nullptr;
}
