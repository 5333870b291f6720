/*
 * Supplies the interface's colours: a themed set looked up by name, and a few fixed ones. A themed
 * accessor passes its index to theme(), which returns the cached colour or resolves it from the
 * catalog in force, or from the built-in table when none is set. setCatalog() switches the source
 * and empties the cache, so the next access resolves afresh. The fixed colours bypass all this and
 * stay the same under every catalog.
 */
#include "UIUtil/YSColor.h"

#include <QString>

#include <array>

namespace {

struct ThemeEntry {
  const char* name;
  // Used as the light variant by the built-in catalog, and as the only colour when a replacement
  // catalog lacks the name.
  QRgb fallback;
  QRgb dark;
};

// Fallbacks are the light variants; the dark ones are the catalog's own.
enum ThemeIndex {
  // The order must match the rows of kTheme, because theme() uses the same index for the table and
  // the cache.
  kSeparator,
  kToolBarBackground,
  kTabBarBackground,
  kPanelBarBackground,
  kRegularToolBtnHighlight,
  kRegularToolBtnHighlightBorder,
  kRegularToolBtnSelected,
  kRegularToolBtnSelectedBorder,
  kSmallToolBtnHighlight,
  kSmallToolBtnHighlightBorder,
  kSmallToolBtnSelected,
  kSmallToolBtnSelectedBorder,
  kTabBtn,
  kTabBtnHighlight,
  kTabBtnSelected,
  kTabCloseBtnHighlight,
  kTabCloseBtnHighlightBorder,
  kTabCloseBtnText,
  kTabNewBtnText,
  kPanelBtn,
  kPanelBtnHighlight,
  kPanelBtnSelected,
  kPanelBackground,
  kSplitDivider,
  // Must stay last: its value, 24, is the size of both arrays.
  kThemeCount
};

// A surplus row fails to compile, but a missing one would compile and leave an entry with a null
// name at the end.
const std::array<ThemeEntry, kThemeCount> kTheme = {{
    {"separatorColor", qRgb(207, 207, 207), qRgb(61, 61, 61)},
    {"toolBarBackgroundColor", qRgb(236, 236, 236), qRgb(50, 50, 50)},
    {"tabBarBackgroundColor", qRgb(221, 221, 221), qRgb(40, 40, 40)},
    {"panelBarBackgroundColor", qRgb(221, 221, 221), qRgb(40, 40, 40)},
    {"regularToolBtnHighlightColor", qRgb(229, 250, 246), qRgb(56, 74, 70)},
    {"regularToolBtnHighlightBorderColor", qRgb(211, 240, 235), qRgb(68, 94, 88)},
    {"regularToolBtnSelectedColor", qRgb(217, 250, 242), qRgb(48, 86, 78)},
    {"regularToolBtnSelectedBorderColor", qRgb(184, 229, 219), qRgb(62, 108, 98)},
    {"smallToolBtnHighlightColor", qRgb(229, 250, 246), qRgb(56, 74, 70)},
    {"smallToolBtnHighlightBorderColor", qRgb(211, 240, 235), qRgb(68, 94, 88)},
    {"smallToolBtnSelectedColor", qRgb(217, 250, 242), qRgb(48, 86, 78)},
    {"smallToolBtnSelectedBorderColor", qRgb(184, 229, 219), qRgb(62, 108, 98)},
    {"tabBtnColor", qRgb(221, 221, 221), qRgb(40, 40, 40)},
    {"tabBtnHighlightColor", qRgb(245, 245, 245), qRgb(58, 58, 58)},
    {"tabBtnSelectedColor", qRgb(255, 255, 255), qRgb(30, 30, 30)},
    {"tabCloseBtnHighlightColor", qRgb(226, 226, 226), qRgb(72, 72, 72)},
    {"tabCloseBtnHighlightBorderColor", qRgb(217, 217, 217), qRgb(86, 86, 86)},
    {"tabCloseBtnTextColor", qRgb(80, 80, 80), qRgb(200, 200, 200)},
    {"tabNewBtnTextColor", qRgb(118, 121, 122), qRgb(160, 163, 164)},
    {"panelBtnColor", qRgb(221, 221, 221), qRgb(40, 40, 40)},
    {"panelBtnHighlightColor", qRgb(245, 245, 245), qRgb(58, 58, 58)},
    {"panelBtnSelectedColor", qRgb(255, 255, 255), qRgb(30, 30, 30)},
    {"panelBackgroundColor", qRgb(249, 249, 249), qRgb(36, 36, 36)},
    {"splitDividerColor", qRgb(198, 198, 198), qRgb(24, 24, 24)},
}};

// Returns a reference so that setCatalog() can assign through it. Null selects the built-in table.
// The catalog is not owned and must live as long as it is set, since a colour may be looked up
// long after.
const YSColorCatalog*& catalog()
{
  static const YSColorCatalog* current = nullptr;
  return current;
}

std::array<std::optional<YSNamedColor>, kThemeCount>& themeCache()
{
  // Each slot stays empty until its colour is first asked for.
  static std::array<std::optional<YSNamedColor>, kThemeCount> cache;
  return cache;
}

// The reference points into the cache, so it must not be kept across a call to setCatalog(), which
// empties the slot.
const YSNamedColor& theme(ThemeIndex index)
{
  std::optional<YSNamedColor>& kept = themeCache()[index];
  if (!kept) {
    const ThemeEntry& entry = kTheme[index];
    const QString name = QString::fromLatin1(entry.name);
    // A catalog that is set replaces the built-in one entirely. A name it lacks gets the fallback
    // colour alone, without the table's dark variant, and that result is cached as well.
    std::optional<YSNamedColor> found =
        catalog() ? catalog()->color(name) : YSColor::builtInCatalog(name);
    kept = found ? *found : YSNamedColor(QColor(entry.fallback));
  }
  return *kept;
}

QColor blue(double alpha)
{
  // fromRgbF() takes components from 0 to 1, hence the division; 255.0 keeps it from being integer
  // division, which would give 0.
  return QColor::fromRgbF(47 / 255.0, 106 / 255.0, 194 / 255.0, alpha);
}

} // namespace

std::optional<YSNamedColor> YSColor::builtInCatalog(const QString& name)
{
  // Names must match exactly, including case. The fixed colours further down are not in the table
  // and give no result.
  for (const ThemeEntry& entry : kTheme) {
    if (name == QLatin1String(entry.name))
      return YSNamedColor(QColor(entry.fallback), QColor(entry.dark));
  }
  return std::nullopt;
}

void YSColor::setCatalog(const YSColorCatalog* replacement)
{
  // Passing null returns to the built-in colours. Without the reset below, colours already used
  // would keep the former catalog's values.
  catalog() = replacement;
  for (auto& kept : themeCache())
    kept.reset();
}

// clang-format off
const YSNamedColor& YSColor::separatorColor() { return theme(kSeparator); }
const YSNamedColor& YSColor::toolBarBackgroundColor() { return theme(kToolBarBackground); }
const YSNamedColor& YSColor::tabBarBackgroundColor() { return theme(kTabBarBackground); }
const YSNamedColor& YSColor::panelBarBackgroundColor() { return theme(kPanelBarBackground); }
const YSNamedColor& YSColor::regularToolBtnHighlightColor() { return theme(kRegularToolBtnHighlight); }
const YSNamedColor& YSColor::regularToolBtnHighlightBorderColor() { return theme(kRegularToolBtnHighlightBorder); }
const YSNamedColor& YSColor::regularToolBtnSelectedColor() { return theme(kRegularToolBtnSelected); }
const YSNamedColor& YSColor::regularToolBtnSelectedBorderColor() { return theme(kRegularToolBtnSelectedBorder); }
// Small buttons have names of their own, so a catalog can set them apart from the regular ones
// although the built-in values are equal.
const YSNamedColor& YSColor::smallToolBtnHighlightColor() { return theme(kSmallToolBtnHighlight); }
const YSNamedColor& YSColor::smallToolBtnHighlightBorderColor() { return theme(kSmallToolBtnHighlightBorder); }
const YSNamedColor& YSColor::smallToolBtnSelectedColor() { return theme(kSmallToolBtnSelected); }
const YSNamedColor& YSColor::smallToolBtnSelectedBorderColor() { return theme(kSmallToolBtnSelectedBorder); }
// The built-in values equal those of tabBarBackgroundColor(), 221 grey in light and 40 in dark, so
// changing one alone makes the two differ.
const YSNamedColor& YSColor::tabBtnColor() { return theme(kTabBtn); }
const YSNamedColor& YSColor::tabBtnHighlightColor() { return theme(kTabBtnHighlight); }
const YSNamedColor& YSColor::tabBtnSelectedColor() { return theme(kTabBtnSelected); }
const YSNamedColor& YSColor::tabCloseBtnHighlightColor() { return theme(kTabCloseBtnHighlight); }
const YSNamedColor& YSColor::tabCloseBtnHighlightBorderColor() { return theme(kTabCloseBtnHighlightBorder); }
const YSNamedColor& YSColor::tabCloseBtnTextColor() { return theme(kTabCloseBtnText); }
const YSNamedColor& YSColor::tabNewBtnTextColor() { return theme(kTabNewBtnText); }
// Likewise equal to panelBarBackgroundColor() in the built-in table.
const YSNamedColor& YSColor::panelBtnColor() { return theme(kPanelBtn); }
const YSNamedColor& YSColor::panelBtnHighlightColor() { return theme(kPanelBtnHighlight); }
const YSNamedColor& YSColor::panelBtnSelectedColor() { return theme(kPanelBtnSelected); }
const YSNamedColor& YSColor::panelBackgroundColor() { return theme(kPanelBackground); }
const YSNamedColor& YSColor::splitDividerColor() { return theme(kSplitDivider); }
// clang-format on

const YSNamedColor& YSColor::pageViewBackgroundColor()
{
  // Built once on first use and never reset, so unlike a themed colour its reference stays valid
  // after setCatalog().
  static const YSNamedColor color(QColor(Qt::gray));
  return color;
}

const YSNamedColor& YSColor::rulerBackgroundColor()
{
  static const YSNamedColor color(QColor(Qt::white));
  return color;
}

const YSNamedColor& YSColor::textHighlightColor()
{
  // An alpha of 0.3 lets what lies beneath show through.
  static const YSNamedColor color(blue(0.3));
  return color;
}

const YSNamedColor& YSColor::dragingRectFillColor()
{
  // Equal to textHighlightColor() but a separate object, so either can change alone.
  static const YSNamedColor color(blue(0.3));
  return color;
}

const YSNamedColor& YSColor::dragingRectStrokeColor()
{
  // The same blue as the fill, fully opaque.
  static const YSNamedColor color(blue(1.0));
  return color;
}

const YSNamedColor& YSColor::dropRectStrokeColor()
{
  static const YSNamedColor color(blue(1.0));
  return color;
}

const YSNamedColor& YSColor::popupRepliesButtonTextColor()
{
  // Components on the 0 to 1 scale, equal to RGB 0, 128, 255.
  static const YSNamedColor color(QColor::fromRgbF(0.0, 128 / 255.0, 1.0, 1.0));
  return color;
}
