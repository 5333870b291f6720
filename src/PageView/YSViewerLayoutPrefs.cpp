/*
 * Answers layout questions straight from the shared preference record, or from DVAppGetPreference
 * for numbered ones; nothing is cached here, so a change shows at the next call.
 */
#include "PageView/YSViewerLayoutPrefs.h"

#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSDVPrefs.h"

YSViewerLayoutPrefs& YSViewerLayoutPrefs::shared()
{
  static YSViewerLayoutPrefs prefs;
  return prefs;
}

double YSViewerLayoutPrefs::dpi() const
{
  const double dpi = YSDVPrefs::shared().dpi;
  // Zero or a negative value falls back: 0 gives 72.0, while 96 stays 96.
  return dpi > 0 ? dpi : 72.0;
}

bool YSViewerLayoutPrefs::showCoverPage() const
{
  return YSDVPrefs::shared().bShowCoverPage != 0;
}

void YSViewerLayoutPrefs::setShowCoverPage(bool on)
{
  YSDVPrefs::shared().bShowCoverPage = on ? 1 : 0;
}

bool YSViewerLayoutPrefs::showGapsBetweenPages() const
{
  return YSDVPrefs::shared().bShowGapsBetweenPages != 0;
}

int32_t YSViewerLayoutPrefs::preference(int32_t number) const
{
  return static_cast<int32_t>(DVAppGetPreference(number));
}
