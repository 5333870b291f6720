// The close cross inside a tab.
#pragma once

#include "UITabbar/YSTabGlyphButton.h"

class YSCloseButton : public YSTabGlyphButton {
  Q_OBJECT

public:
  explicit YSCloseButton(const QSizeF& size, QWidget* parent = nullptr);
  ~YSCloseButton() override;

protected:
  void paintEvent(QPaintEvent* event) override;
};
