/*
 * Defines the palette's accessors through one macro and backs them with a single name-to-colour
 * table. An accessor's first call goes through loadColor, which looks up the accessor's own name
 * and falls back on the pair written here; the result then stays in a function-local static.
 */
#include "UIStartView/YSColors.h"

#include <QHash>

namespace {

// The application's own named colours; the start screen brings its values.
QHash<QString, YSNamedColor>& namedColors()
{
  static QHash<QString, YSNamedColor> colors;
  return colors;
}

YSNamedColor rgb(int lr, int lg, int lb, int dr, int dg, int db)
{
  return YSNamedColor(QColor(lr, lg, lb), QColor(dr, dg, db));
}

} // namespace

// A name not found is inserted with its default, so the first default given for a name wins and
// later calls with another default get the first one back. The result is a copy, so later inserts
// into the hash cannot disturb it.
YSNamedColor YSColors::loadColor(const QString& name, const YSNamedColor& defaultValue)
{
  auto it = namedColors().find(name);
  if (it == namedColors().end())
    it = namedColors().insert(name, defaultValue);
  return *it;
}

// The accessor's name is also its lookup key, so renaming one changes which table entry it finds.
#define YS_NAMED_COLOR(name, ...)                                                                  \
  YSNamedColor YSColors::name()                                                                    \
  {                                                                                                \
    static const YSNamedColor color = loadColor(QStringLiteral(#name), rgb(__VA_ARGS__));          \
    return color;                                                                                  \
  }

// The numbers are red, green and blue for light, then the same for dark: startTableHighlightColor
// is 210, 235, 232 in light and 81, 116, 111 in dark.
YS_NAMED_COLOR(startEntryFontColor, 30, 30, 30, 255, 255, 255)
YS_NAMED_COLOR(startEntryHighlightColor, 225, 225, 225, 132, 132, 132)
YS_NAMED_COLOR(startEntryTableBackgroundColor, 249, 249, 249, 45, 45, 45)
YS_NAMED_COLOR(startEntryMouseHoverColor, 237, 237, 237, 74, 74, 74)
YS_NAMED_COLOR(startTabBackgroundColor, 255, 255, 255, 27, 27, 27)
YS_NAMED_COLOR(normalFontColor, 30, 30, 30, 255, 255, 255)
YS_NAMED_COLOR(normalSecondFontColor, 113, 113, 113, 160, 160, 160)
YS_NAMED_COLOR(highlightFontColor, 113, 113, 113, 160, 160, 160)
YS_NAMED_COLOR(startTableHeaderFontColor, 113, 113, 113, 160, 160, 160)
YS_NAMED_COLOR(startTableFontColor, 30, 30, 30, 255, 255, 255)
YS_NAMED_COLOR(startTableSecondFontColor, 113, 113, 113, 200, 200, 200)
YS_NAMED_COLOR(startTableHighlightColor, 210, 235, 232, 81, 116, 111)
YS_NAMED_COLOR(startTableSeperatorColor, 204, 204, 204, 61, 61, 61)
YS_NAMED_COLOR(startTableMouseHoverColor, 228, 243, 241, 47, 71, 68)
YS_NAMED_COLOR(startQuickLauchBtnHighlightColor, 210, 235, 232, 81, 116, 111)
YS_NAMED_COLOR(startRecentTabHeaderFontColor, 113, 113, 113, 160, 160, 160)
YS_NAMED_COLOR(startRecentTabHeaderDisabledFontColor, 0, 0, 0, 255, 255, 255)

#undef YS_NAMED_COLOR
