// The small arrow and list buttons at the end of a scrolling strip (tab
// bar, panel bar, custom tool strip): one kind each, drawn in the strip's
// button colours.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include "Common/YSNamedColor.h"

class YSNavigateButton : public KeyboardNavigationButton {
  Q_OBJECT

public:
  enum Kind { Left, Right, Up, Down, Menu };

  YSNavigateButton(Kind kind, const QSizeF& size, QWidget* parent = nullptr);
  ~YSNavigateButton() override;

  Kind kind() const { return kind_; }
  void setColors(const YSNamedColor& background, const YSNamedColor& selected,
                 const YSNamedColor& highlight);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  Kind kind_;
  QSize size_;
  YSNamedColor background_;
  YSNamedColor selected_;
  YSNamedColor highlight_;
  bool mouseIn_ = false;
};
