/*
 * Forwards to the document and accepts null: a write is dropped, a read gives null.
 */
#include "Package/PackageMemberDocs.h"

#include "Document/YSDoc.h"

#include <folvane/dab.h>

void YuSetDocFSObj(YSDoc* doc, DabObj fileSpec)
{
  if (doc)
    doc->setFSObj(fileSpec);
}

DabObj YuGetDocFSObj(const YSDoc* doc)
{
  return doc ? doc->getFSObj() : DabNewNull();
}
