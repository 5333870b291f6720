/*
 * Picks the save flags from YuSignatureInDoc: zero when a signature is found, since a full rewrite
 * would move the bytes it covers.
 */
#include "BuildinPanel/Attachment/AttachLevelWriter.h"

#include "DocInfo/YuDocInfo.h"

#include <folvane/dd.h>

void AttachLevelWrite(DDDoc doc)
{
  const bool signedDoc = YuSignatureInDoc(doc, 1) != 0;
  const uint16_t flags = signedDoc
                             ? uint16_t(0)
                             : uint16_t(DD_SAVE_FULL | DD_SAVE_LINEARIZE | DD_SAVE_COLLECT_GARBAGE);
  DDDocSave(doc, flags, nullptr, nullptr, nullptr, nullptr);
}
