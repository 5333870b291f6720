/*
 * Passes plug-in queries on to the plug-in host and frees the descriptions it hands out.
 */
#include "Plugin/DVExtension.h"

#include "PDF/NoThrow.h"
#include "Plugin/PluginHost.h"

uint16_t DVExtensionGetNumPlugIns()
{
  return ExtensionGetNumPlugIns();
}

_t_DVExtensionInfo* DVExtensionAcquireInfo(int32_t index)
{
  return ExtensionAcquireInfo(index);
}

void DVExtensionReleaseInfo(_t_DVExtensionInfo* info)
{
  if (!info)
    return;
  // Released first, as the record holds the only reference used here.
  if (info->path)
    nASFileSysReleasePath(nASGetDefaultFileSys(), info->path);
  nASfree(info);
}
