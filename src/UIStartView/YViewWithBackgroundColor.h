// A keyboard-navigation root view that paints its whole area in one colour.
#pragma once

#include "Common/YSNamedColor.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"

#include <optional>

class YViewWithBackgroundColor : public KeyboardNavigationRootView {
  Q_OBJECT
public:
  explicit YViewWithBackgroundColor(QWidget* parent = nullptr);
  const std::optional<YSNamedColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<YSNamedColor> color);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::optional<YSNamedColor> backgroundColor_;
};
