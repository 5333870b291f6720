/*
 * Reads the tab-view preference once, so later changes await a restart.
 */
#include "DVAPI/TabMode.h"

#include "DVAPI/YSDVPrefs.h"

bool IsTabMode()
{
  static const bool tabMode = YSDVPrefs::shared().bUseTabView != 0;
  return tabMode;
}
