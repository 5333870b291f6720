/*
 * Compares two attachment steps, the first one's page number choosing which fields count.
 */
#include "Document/YSAttachTarget.h"

bool AttachPosEqual(const YSAttachPosInfo* a, const YSAttachPosInfo* b)
{
  if (!a || !b)
    return false;
  if (a->pageNum < 0)
    return a->key == b->key;
  return a->pageNum == b->pageNum && a->annotIndex == b->annotIndex;
}
