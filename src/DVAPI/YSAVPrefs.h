// Page display, grid, full-screen and default-zoom settings: one shared
// instance, read at start-up and written at shut-down, and the numbered
// preference interface over them.
#pragma once

#include <QColor>

#include <cstdint>

class YSAVPrefs {
public:
  // The one instance; the first call reads the store.
  static YSAVPrefs& shared();
  // Creates the instance and pushes the rendering settings into the engine.
  static void loadPrefs();
  // Writes the instance back when it exists.
  static void savePrefs();

  YSAVPrefs(const YSAVPrefs&) = delete;
  YSAVPrefs& operator=(const YSAVPrefs&) = delete;
  YSAVPrefs& copy() { return *this; }
  YSAVPrefs& mutableCopy() { return *this; }

  void load();
  void save();

  // The numbered interface: a value passes as one pointer-sized word. A
  // colour number answers a record that lives as long as the application
  // and is refilled by every reading of that number.
  intptr_t getPreference(int32_t number);
  // Stores and announces (notification 92) only a real change.
  void setPreference(int32_t number, intptr_t value);

  uint16_t bEnablePageCache = 1;
  uint16_t bUseLogicalPageNumber = 1;
  uint16_t bAntialiasText = 1;
  uint16_t bAntialiasImages = 1;
  uint16_t bAntialiasGraphics = 1;
  uint16_t bGreekText = 0;
  int32_t nGreekLevel = 6;
  uint16_t bShowLargeImages = 1;
  uint16_t bShowGrid = 0;
  uint16_t bSnapToGrid = 0;
  int32_t fxGridWidth = 0x480000;
  int32_t fxGridHeight = 0x480000;
  int32_t nGridSubdivisions = 3;
  int32_t fxGridHOffset = 0;
  int32_t fxGridVOffset = 0;
  QColor clrGrid;
  QColor clrGridMinor;
  int16_t defLayoutMode = 0;
  int32_t fxDefZoomScale = 0x10000;
  int32_t defZoomType = 5;
  int32_t unitType = 1;
  QColor clrFullScreen;
  int32_t nFullScreenDelay = 5;
  uint16_t bFullScreenClick = 1;
  int16_t nFullScreenCursor = 2;
  uint16_t bFullScreenEscape = 1;
  uint16_t bFullScreenLoop = 1;
  uint16_t bFullScreenUseTimer = 0;
  uint16_t bBrowserCheck = 1;
  uint16_t bShowSplashAtStartup = 1;
  uint16_t bShowPanelByDoc = 1;
  uint16_t bOpenInPlace = 1;

private:
  YSAVPrefs();
};

// Pushes engine preferences 1 to 6 from the numbered settings, and 10 = 1.
void SetPDPreference();
