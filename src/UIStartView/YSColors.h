// The start screen's palette: named colours with a light and a dark value,
// read once per run and resolved against the appearance of the view that
// paints them.
#pragma once

#include "Common/YSNamedColor.h"

#include <QString>

class YSColors {
public:
  static YSNamedColor startEntryFontColor();
  static YSNamedColor startEntryHighlightColor();
  static YSNamedColor startEntryTableBackgroundColor();
  static YSNamedColor startEntryMouseHoverColor();
  static YSNamedColor startTabBackgroundColor();
  static YSNamedColor normalFontColor();
  static YSNamedColor normalSecondFontColor();
  static YSNamedColor highlightFontColor();
  static YSNamedColor startTableHeaderFontColor();
  static YSNamedColor startTableFontColor();
  static YSNamedColor startTableSecondFontColor();
  static YSNamedColor startTableHighlightColor();
  static YSNamedColor startTableSeperatorColor();
  static YSNamedColor startTableMouseHoverColor();
  static YSNamedColor startQuickLauchBtnHighlightColor();
  static YSNamedColor startRecentTabHeaderFontColor();
  static YSNamedColor startRecentTabHeaderDisabledFontColor();

  // The application's named colour of that name; the pair given when the
  // application has none by that name.
  static YSNamedColor loadColor(const QString& name, const YSNamedColor& defaultValue);
};
