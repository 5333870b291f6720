/*
 * Pairs the DUmalloc of a destination's name with its DUfree.
 */
#include "DVAPI/DVDestInfo.h"

#include <folvane/du.h>

void DVDestInfoDestroy(_t_DVDestInfo* info)
{
  if (info && info->namedDest)
    DUfree(info->namedDest);
}
