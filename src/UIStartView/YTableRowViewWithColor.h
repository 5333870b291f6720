// How one table row paints its background, selection and separator: each
// colour given is used, each missing one leaves that part to the style.
#pragma once

#include "Common/YSNamedColor.h"

#include <QRect>
#include <QString>

#include <optional>

class QPainter;
class QWidget;

class YTableRowViewWithColor {
public:
  const std::optional<YSNamedColor>& normalBackgroudColor() const { return normal_; }
  void setNormalBackgroudColor(std::optional<YSNamedColor> color) { normal_ = std::move(color); }
  const std::optional<YSNamedColor>& highlightBackgroundColor() const { return highlight_; }
  void setHighlightBackgroundColor(std::optional<YSNamedColor> color)
  {
    highlight_ = std::move(color);
  }
  const std::optional<YSNamedColor>& seperatorColor() const { return separator_; }
  void setSeperatorColor(std::optional<YSNamedColor> color) { separator_ = std::move(color); }
  const QString& toolTip() const { return toolTip_; }
  void setToolTip(const QString& toolTip) { toolTip_ = toolTip; }

  // Each answers false when it painted nothing, so that the style paints
  // that part as for any row.
  bool drawBackgroundInRect(QPainter& painter, const QRect& rect, const QWidget* context) const;
  bool drawSelectionInRect(QPainter& painter, const QRect& rect, const QWidget* context) const;
  bool drawSeparatorInRect(QPainter& painter, const QRect& rowRect, const QWidget* context) const;
  // The row: background, the selection when selected, then the separator.
  // False when no colour is set and the row is left to the style.
  bool drawRect(QPainter& painter, const QRect& rect, bool selected, const QWidget* context) const;

private:
  std::optional<YSNamedColor> normal_;
  std::optional<YSNamedColor> highlight_;
  std::optional<YSNamedColor> separator_;
  QString toolTip_;
};
