// A scroll bar whose slot is filled with slotColor, or not drawn at all.
#pragma once

#include "Common/YSNamedColor.h"

#include <QScrollBar>

#include <optional>

class YScrollerWithNoBackground : public QScrollBar {
  Q_OBJECT
public:
  explicit YScrollerWithNoBackground(Qt::Orientation orientation, QWidget* parent = nullptr);
  const std::optional<YSNamedColor>& slotColor() const { return slotColor_; }
  void setSlotColor(std::optional<YSNamedColor> color);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::optional<YSNamedColor> slotColor_;
};
