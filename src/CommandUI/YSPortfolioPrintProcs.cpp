/*
 * Finds a document's hosting portfolio through the document registry, answering the document
 * itself when there is none.
 */
#include "CommandUI/YSPortfolioPrintProcs.h"

#include "DVAPI/DVDocumentRegistry.h"

DVDoc YSPackageOrSelf(DVDoc doc)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  DVDoc host = registry && doc ? registry->hostingPackageOf(doc) : nullptr;
  return host ? host : doc;
}

bool YSIsInPackage(DVDoc doc)
{
  return YSPackageOrSelf(doc) != doc;
}
