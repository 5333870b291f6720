/*
 * Reads the setting afresh on each call, so a stored 80 gives 50 and -3 gives 0.
 */
#include "AppInit/YSRecentFilesController.h"

#include "DVAPI/YSDVPrefs.h"

#include <algorithm>

YSRecentFilesController& YSRecentFilesController::shared()
{
  static YSRecentFilesController controller;
  return controller;
}

int32_t YSRecentFilesController::maximumRecentDocumentCount() const
{
  return std::clamp<int32_t>(YSDVPrefs::shared().nMaxRecentFileCount, 0, 50);
}
