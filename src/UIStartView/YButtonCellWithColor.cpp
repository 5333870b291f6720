/*
 * Draws a push button whose title colours, pressed background and underline can be overridden. The
 * setters store a value and request a repaint; paintEvent resolves the colours for this widget
 * each time and passes the adjusted style option to drawButton. An unset colour leaves the style's
 * own.
 */
#include "UIStartView/YButtonCellWithColor.h"

#include <QStyleOptionButton>
#include <QStylePainter>

YButtonCellWithColor::YButtonCellWithColor(QWidget* parent) : QPushButton(parent) {}

void YButtonCellWithColor::setTitleUnderline(bool underline)
{
  titleUnderline_ = underline;
  update();
}

void YButtonCellWithColor::setTitleColor(std::optional<YSNamedColor> color)
{
  titleColor_ = std::move(color);
  update();
}

void YButtonCellWithColor::setHighlightTitleColor(std::optional<YSNamedColor> color)
{
  highlightTitleColor_ = std::move(color);
  update();
}

void YButtonCellWithColor::setDisabledTitleColor(std::optional<YSNamedColor> color)
{
  disabledTitleColor_ = std::move(color);
  update();
}

void YButtonCellWithColor::setHighlightBackgroundColor(std::optional<YSNamedColor> color)
{
  highlightBackgroundColor_ = std::move(color);
  update();
}

std::optional<QColor> YButtonCellWithColor::currentTitleColor() const
{
  // Disabled is tested before pressed, and a state without a colour does not borrow another
  // state's.
  const std::optional<YSNamedColor>& color =
      !isEnabled() ? disabledTitleColor_ : (isDown() ? highlightTitleColor_ : titleColor_);
  if (!color)
    return std::nullopt;
  return color->resolve(this);
}

void YButtonCellWithColor::paintEvent(QPaintEvent*)
{
  QStylePainter painter(this);
  // Filled before the control is drawn, so the style paints on top of it.
  if (highlightBackgroundColor_ && isDown())
    painter.fillRect(rect(), highlightBackgroundColor_->resolve(this));
  QStyleOptionButton option;
  initStyleOption(&option);
  if (const std::optional<QColor> color = currentTitleColor()) {
    option.palette.setColor(QPalette::ButtonText, *color);
    option.palette.setColor(QPalette::Disabled, QPalette::ButtonText, *color);
  }
  if (titleUnderline_) {
    QFont underlined = font();
    underlined.setUnderline(true);
    painter.setFont(underlined);
    // The metrics must match the painter's font, as the style may measure the title with them.
    option.fontMetrics = QFontMetrics(underlined);
  }
  drawButton(painter, option);
}

// Expects an option that is already complete; colours and font are settled by paintEvent.
void YButtonCellWithColor::drawButton(QStylePainter& painter, QStyleOptionButton& option)
{
  painter.drawControl(QStyle::CE_PushButton, option);
}
