// Application, view, printing and file settings: one shared instance that
// reads its keys at start-up and writes them back at shut-down.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

class YSDVPrefs {
public:
  // The one instance; the first call reads the store.
  static YSDVPrefs& shared();
  // Creates the instance and pushes engine preferences 8 and 9.
  static void loadPrefs();
  // Writes the instance back when it exists.
  static void savePrefs();

  YSDVPrefs(const YSDVPrefs&) = delete;
  YSDVPrefs& operator=(const YSDVPrefs&) = delete;
  YSDVPrefs& copy() { return *this; }
  YSDVPrefs& mutableCopy() { return *this; }

  void load();
  void save();

  QString language;
  QString newlanguage;
  uint16_t bSmoothThinLine = 0;
  uint16_t bShowGapsBetweenPages = 1;
  uint16_t bShowCoverPage = 0;
  QString prefsType;
  QString prefsSubType;
  int32_t nHandClickAction = 2;
  int32_t nScrollStep = 4;
  uint16_t bDefZoomActualSize = 0;
  int32_t nLoupeZoom = 200;
  QColor clrLoupeColor;
  QColor clrGuides;
  uint16_t bAntialiasTextForLCD = 1;
  uint16_t bCreateLinkFromURL = 1;
  uint16_t bHideLinksOnPage = 0;
  uint16_t bApplyLayerUsageInfo = 1;
  uint16_t bPrintBackground = 0;
  uint16_t bRestoreWhenReopen = 1;
  uint16_t bPrintWithSysDefaultPrinter = 0;
  uint16_t bSaveRevision = 1;
  uint16_t bAsPackage = 0;
  uint16_t bUseSelectTool = 0;
  uint16_t bNotifyWhenSetDefaultView = 1;
  uint16_t bUseTabView = 1;
  uint16_t bSetDefaultSaveLocation = 0;
  QString strDefaultSaveLocation;
  uint16_t bAutoShowFormatPanel = 1;
  int32_t nMaxRecentFileCount = 10;
  // Measured at load, never stored.
  double dpi = 72.0;

private:
  YSDVPrefs();
};
