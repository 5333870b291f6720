/*
 * Frees from the inside out, because each inner pointer is read from a block that is itself freed
 * later.
 */
#include "DVAPI/DVEmbedFilePath.h"

#include "PDF/NoThrow.h"

#include <folvane/du.h>

void DVFreeEmbedFilePath(_t_DVEmbedFilePath* path)
{
  if (!path)
    return;
  if (path->levels) {
    for (int32_t i = 0; i < path->levelCount; ++i) {
      if (path->levels[i].key)
        nASfree(path->levels[i].key);
    }
    nASfree(path->levels);
  }
  if (path->containerPath)
    nASFileSysReleasePath(nullptr, path->containerPath);
  nASfree(path);
}
