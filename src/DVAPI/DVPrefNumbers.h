// The numbers of the application preferences (DVAppGetPreference,
// DVAppSetPreference and the preference-changed notification).
#pragma once

#include <cstdint>

// Callers pass these values as plain int32_t, so an existing name must keep its number. The
// sequence has gaps, and a number without a name here is still a possible argument to the
// functions that take one.
enum DVPrefNumber : int32_t {
  kDVPrefShowSplashAtStartup = 2,
  kDVPrefDefaultZoomScale = 7,
  kDVPrefDefaultZoomType = 8,
  kDVPrefShowLargeImages = 9,
  kDVPrefGreekText = 10,
  kDVPrefGreekLevel = 11,
  kDVPrefEnablePageCache = 22,
  kDVPrefFullScreenColor = 23,
  kDVPrefFullScreenDelay = 29,
  kDVPrefFullScreenLoop = 30,
  kDVPrefPageUnits = 39,
  kDVPrefFullScreenUseTimer = 47,
  kDVPrefAntialiasText = 48,
  kDVPrefPageViewLayoutMode = 52,
  kDVPrefFullScreenClick = 58,
  kDVPrefFullScreenEscape = 59,
  kDVPrefFullScreenCursor = 60,
  kDVPrefOpenInPlace = 61,
  kDVPrefUseLogicalPageNumber = 70,
  kDVPrefBrowserCheck = 79,
  kDVPrefAntialiasGraphics = 83,
  kDVPrefAntialiasImages = 96,
  kDVPrefShowGrid = 116,
  kDVPrefSnapToGrid = 117,
  kDVPrefGridWidth = 118,
  kDVPrefGridHeight = 119,
  kDVPrefGridSubdivisions = 120,
  kDVPrefGridColor = 121,
  kDVPrefGridHOffset = 122,
  kDVPrefGridVOffset = 123,
  kDVPrefGridMinorColor = 124,
  kDVPrefShowPanelByDoc = 157,
  kDVPrefCreateLinkFromURL = 158,
};

// Preferences whose change alters how pages are drawn (anti-aliasing,
// greeking, the grid): every page view repaints.
constexpr bool DVPrefChangesPageLook(int32_t number)
{
  // The cases are listed one by one because the grid numbers are not all included: kDVPrefShowGrid
  // (116) and kDVPrefGridWidth (118) give true, but kDVPrefSnapToGrid (117) between them gives
  // false. A range test from 116 to 124 would change that. A new preference that affects drawing
  // needs its own case, or it falls to the default and causes no repaint.
  switch (number) {
  case kDVPrefGreekText:
  case kDVPrefGreekLevel:
  case kDVPrefAntialiasText:
  case kDVPrefAntialiasGraphics:
  case kDVPrefAntialiasImages:
  case kDVPrefShowGrid:
  case kDVPrefGridWidth:
  case kDVPrefGridHeight:
  case kDVPrefGridSubdivisions:
  case kDVPrefGridColor:
  case kDVPrefGridHOffset:
  case kDVPrefGridVOffset:
  case kDVPrefGridMinorColor:
    return true;
  default:
    return false;
  }
}
