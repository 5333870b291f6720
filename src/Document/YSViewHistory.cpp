/*
 * Forwards to the YSDoc behind the handle; a handle without one reads as unlocked.
 */
#include "Document/YSViewHistory.h"

#include "Document/YSDoc.h"

uint16_t LockViewHistory(DVDoc doc, uint16_t value)
{
  YSDoc* model = YSDoc::fromDVDoc(doc);
  return model ? model->lockViewHistory(value) : 0;
}

uint16_t IsViewHistoryLocked(DVDoc doc)
{
  YSDoc* model = YSDoc::fromDVDoc(doc);
  return model ? model->isViewHistoryLocked() : 0;
}
