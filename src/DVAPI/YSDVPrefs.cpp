/*
 * Loads the settings from the preference store into plain fields and writes them back on request.
 * The constructor calls load(), so the shared instance is filled before anyone sees it, and
 * changes to the fields reach the store only through save(). loadPrefs() also hands two of the
 * flags to the engine. Each key and its default are spelled out in load(), and save() must use the
 * same keys.
 */
#include "DVAPI/YSDVPrefs.h"

#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/YSPrefsEnvironment.h"

#include <folvane/prefs.h>

#include <atomic>

namespace {

// Lets savePrefs() see whether the instance exists without creating it, which a call to shared()
// would do.
std::atomic<YSDVPrefs*> gShared{nullptr};

uint16_t getFlag(const char* key, uint16_t defaultValue)
{
  // Brings any non-zero answer down to 1, so flags are 0 or 1 after a load.
  return DVAppGetPrefBool(nullptr, key, defaultValue) ? 1 : 0;
}

QString getString(const char* key)
{
  return DVAppGetPrefNSString(nullptr, key);
}

void setString(const char* key, const QString& value)
{
  DVAppSetPrefString(nullptr, key, value.toUtf8().constData());
}

} // namespace

YSDVPrefs::YSDVPrefs()
{
  load();
}

YSDVPrefs& YSDVPrefs::shared()
{
  // The static initialiser runs once even when several threads call at the same time, and the
  // pointer is published only after the constructor has finished loading.
  static YSDVPrefs* instance = [] {
    auto* created = new YSDVPrefs;
    gShared.store(created);
    return created;
  }();
  return *instance;
}

void YSDVPrefs::loadPrefs()
{
  YSDVPrefs& prefs = shared();
  // The engine gets the values as they are now; neither load() nor save() passes on a later change
  // of these fields.
  DDSetPreference(DD_PREF_LCD_TEXT, prefs.bAntialiasTextForLCD);
  DDSetPreference(DD_PREF_APPLY_LAYER_USAGE, prefs.bApplyLayerUsageInfo);
}

void YSDVPrefs::savePrefs()
{
  // If the settings were never read there is nothing to write, and the store is left untouched.
  if (YSDVPrefs* prefs = gShared.load())
    prefs->save();
}

void YSDVPrefs::load()
{
  language = getString("Language");
  if (language.isEmpty())
    language = QStringLiteral("ENU");
  // save() writes newlanguage under the same key, so a newly chosen language becomes the current
  // one at the next load, while language keeps the value that was loaded.
  newlanguage = language;
  // The key is spelled this way in save() too; changing it in one place alone would lose the
  // stored setting, and changing both would orphan values already stored.
  bSmoothThinLine = getFlag("SoomthThinLine", 0);
  bShowGapsBetweenPages = getFlag("ShowGapsBetweenPages", 1);
  bShowCoverPage = getFlag("ShowCoverPage", 0);
  dpi = YSPrefsGetScreenDpi();

  // A type is never kept without a page.
  prefsType = getString("PrefsType");
  prefsSubType = prefsType.isEmpty() ? QString() : getString("PrefsSubtype");
  // The pair is replaced as a whole: a stored type without a subtype also falls back to General
  // and Startup.
  if (prefsType.isEmpty() || prefsSubType.isEmpty()) {
    prefsType = QStringLiteral("General");
    prefsSubType = QStringLiteral("Startup");
  }

  nHandClickAction = DVAppGetPrefInt(nullptr, "HandClickAction", 2);
  nScrollStep = DVAppGetPrefInt(nullptr, "ScrollStep", 4);
  bDefZoomActualSize = getFlag("DefZoomActualSize", 0);
  nLoupeZoom = DVAppGetPrefInt(nullptr, "LoupeZoom", 200);
  clrLoupeColor = DVAppGetPrefNSColor(nullptr, "LoupeColor", QColor(Qt::blue));
  // The components are fractions of full intensity: 0.2, 0.4 and 1.0 are 51, 102 and 255 on the
  // 8-bit scale.
  clrGuides = DVAppGetPrefNSColor(nullptr, "GuidesColor", QColor::fromRgbF(0.2f, 0.4f, 1.0f, 1.0f));
  bAntialiasTextForLCD = getFlag("AntialiasTextForLCD", 1);
  bCreateLinkFromURL = getFlag("CreateLinkFromURL", 1);
  bHideLinksOnPage = getFlag("HideLinksOnPages", 0);
  bApplyLayerUsageInfo = getFlag("ApplyLayerUsageInfo", 1);
  bPrintBackground = getFlag("PrintBackground", 0);
  bRestoreWhenReopen = getFlag("RestoreWhenReopen", 1);
  bPrintWithSysDefaultPrinter = getFlag("PrintWithSysDefaultPrinter", 0);
  bSaveRevision = getFlag("SaveRevision", 1);
  bAsPackage = getFlag("OpenAsPackage", 0);
  bUseSelectTool = getFlag("UseSelectTool", 0);
  bNotifyWhenSetDefaultView = getFlag("NotifyWhenSetDefaultView", 1);
  bUseTabView = getFlag("FrameUseTabView", 1);
  bSetDefaultSaveLocation = getFlag("IsSetDefaultSaveLocation", 0);
  // Kept apart from the flag before it, so the path survives while the flag is off.
  strDefaultSaveLocation = getString("SetDefaultSaveLocation");
  bAutoShowFormatPanel = getFlag("AutoShowFormatPanel", 1);
  nMaxRecentFileCount = DVAppGetPrefInt(nullptr, "MaxRecentFileCount", 10);
}

void YSDVPrefs::save()
{
  // Takes newlanguage and not language, otherwise a choice made during the session would be
  // dropped.
  setString("Language", newlanguage);
  DVAppSetPrefBool(nullptr, "SoomthThinLine", bSmoothThinLine);
  DVAppSetPrefBool(nullptr, "ShowGapsBetweenPages", bShowGapsBetweenPages);
  DVAppSetPrefBool(nullptr, "ShowCoverPage", bShowCoverPage);
  setString("PrefsType", prefsType);
  setString("PrefsSubtype", prefsSubType);
  DVAppSetPrefInt(nullptr, "HandClickAction", nHandClickAction);
  DVAppSetPrefInt(nullptr, "ScrollStep", nScrollStep);
  DVAppSetPrefBool(nullptr, "DefZoomActualSize", bDefZoomActualSize);
  DVAppSetPrefInt(nullptr, "LoupeZoom", nLoupeZoom);
  DVAppSetPrefNSColor(nullptr, "LoupeColor", clrLoupeColor);
  DVAppSetPrefNSColor(nullptr, "GuidesColor", clrGuides);
  DVAppSetPrefBool(nullptr, "AntialiasTextForLCD", bAntialiasTextForLCD);
  DVAppSetPrefBool(nullptr, "CreateLinkFromURL", bCreateLinkFromURL);
  DVAppSetPrefBool(nullptr, "HideLinksOnPages", bHideLinksOnPage);
  DVAppSetPrefBool(nullptr, "ApplyLayerUsageInfo", bApplyLayerUsageInfo);
  DVAppSetPrefBool(nullptr, "PrintBackground", bPrintBackground);
  DVAppSetPrefBool(nullptr, "RestoreWhenReopen", bRestoreWhenReopen);
  DVAppSetPrefBool(nullptr, "PrintWithSysDefaultPrinter", bPrintWithSysDefaultPrinter);
  DVAppSetPrefBool(nullptr, "SaveRevision", bSaveRevision);
  DVAppSetPrefBool(nullptr, "OpenAsPackage", bAsPackage);
  DVAppSetPrefBool(nullptr, "UseSelectTool", bUseSelectTool);
  DVAppSetPrefBool(nullptr, "NotifyWhenSetDefaultView", bNotifyWhenSetDefaultView);
  DVAppSetPrefBool(nullptr, "FrameUseTabView", bUseTabView);
  DVAppSetPrefBool(nullptr, "IsSetDefaultSaveLocation", bSetDefaultSaveLocation);
  setString("SetDefaultSaveLocation", strDefaultSaveLocation);
  DVAppSetPrefBool(nullptr, "AutoShowFormatPanel", bAutoShowFormatPanel);
  DVAppSetPrefInt(nullptr, "MaxRecentFileCount", nMaxRecentFileCount);
}
