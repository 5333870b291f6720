// The colours of the window frame and the views inside it. Theme colours
// come from the colour catalog by their own name, with a fixed fallback
// when the catalog lacks the name; the rest are fixed. Each colour is
// looked up once and kept; it resolves to its light or dark variant when
// drawn (YSNamedColor::resolve).
#pragma once

#include "Common/YSNamedColor.h"

#include <optional>

class QString;

// A colour catalog: a name to its light and dark variants, or nothing.
class YSColorCatalog {
public:
  virtual std::optional<YSNamedColor> color(const QString& name) const = 0;

protected:
  ~YSColorCatalog() = default;
};

class YSColor {
public:
  static const YSNamedColor& separatorColor();
  static const YSNamedColor& toolBarBackgroundColor();
  static const YSNamedColor& tabBarBackgroundColor();
  static const YSNamedColor& panelBarBackgroundColor();
  static const YSNamedColor& regularToolBtnHighlightColor();
  static const YSNamedColor& regularToolBtnHighlightBorderColor();
  static const YSNamedColor& regularToolBtnSelectedColor();
  static const YSNamedColor& regularToolBtnSelectedBorderColor();
  static const YSNamedColor& smallToolBtnHighlightColor();
  static const YSNamedColor& smallToolBtnHighlightBorderColor();
  static const YSNamedColor& smallToolBtnSelectedColor();
  static const YSNamedColor& smallToolBtnSelectedBorderColor();
  static const YSNamedColor& tabBtnColor();
  static const YSNamedColor& tabBtnHighlightColor();
  static const YSNamedColor& tabBtnSelectedColor();
  static const YSNamedColor& tabCloseBtnHighlightColor();
  static const YSNamedColor& tabCloseBtnHighlightBorderColor();
  static const YSNamedColor& tabCloseBtnTextColor();
  static const YSNamedColor& tabNewBtnTextColor();
  static const YSNamedColor& panelBtnColor();
  static const YSNamedColor& panelBtnHighlightColor();
  static const YSNamedColor& panelBtnSelectedColor();
  static const YSNamedColor& panelBackgroundColor();
  static const YSNamedColor& splitDividerColor();

  static const YSNamedColor& pageViewBackgroundColor();
  static const YSNamedColor& rulerBackgroundColor();
  static const YSNamedColor& textHighlightColor();
  static const YSNamedColor& dragingRectFillColor();
  static const YSNamedColor& dragingRectStrokeColor();
  static const YSNamedColor& dropRectStrokeColor();
  static const YSNamedColor& popupRepliesButtonTextColor();

  // The application's own catalog.
  static std::optional<YSNamedColor> builtInCatalog(const QString& name);
  // Borrowed until replaced; null restores the built-in one. Kept colours
  // are forgotten, since they came from the catalog replaced.
  static void setCatalog(const YSColorCatalog* catalog);
};
