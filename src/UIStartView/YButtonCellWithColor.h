// A push button whose title takes its own colours when normal, pressed and
// disabled, may be underlined, and whose face fills with a colour while
// pressed.
#pragma once

#include "Common/YSNamedColor.h"

#include <QPushButton>

#include <optional>

class YButtonCellWithColor : public QPushButton {
  Q_OBJECT
public:
  explicit YButtonCellWithColor(QWidget* parent = nullptr);

  bool titleUnderline() const { return titleUnderline_; }
  void setTitleUnderline(bool underline);
  const std::optional<YSNamedColor>& titleColor() const { return titleColor_; }
  void setTitleColor(std::optional<YSNamedColor> color);
  const std::optional<YSNamedColor>& highlightTitleColor() const { return highlightTitleColor_; }
  void setHighlightTitleColor(std::optional<YSNamedColor> color);
  const std::optional<YSNamedColor>& disabledTitleColor() const { return disabledTitleColor_; }
  void setDisabledTitleColor(std::optional<YSNamedColor> color);
  const std::optional<YSNamedColor>& highlightBackgroundColor() const
  {
    return highlightBackgroundColor_;
  }
  void setHighlightBackgroundColor(std::optional<YSNamedColor> color);

  // The title colour for the present state, when one is set.
  std::optional<QColor> currentTitleColor() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  // Draws the button through the style over rect; YCustomButtonCell moves
  // the parts.
  virtual void drawButton(class QStylePainter& painter, class QStyleOptionButton& option);

private:
  bool titleUnderline_ = false;
  std::optional<YSNamedColor> titleColor_;
  std::optional<YSNamedColor> highlightTitleColor_;
  std::optional<YSNamedColor> disabledTitleColor_;
  std::optional<YSNamedColor> highlightBackgroundColor_;
};
