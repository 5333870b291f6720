// The colour well of the capture colour picker. The shared colour panel it
// opens comes up above the capture panel.
#pragma once

#include "Common/YSColorButton.h"

class CScreenShotColorDisplay : public YSColorButton {
  Q_OBJECT

public:
  using YSColorButton::YSColorButton;

  void showColorPanel();
  // The panel's colour, as a choice of the well.
  void colorPanelClicked(const QColor& color);

protected:
  void mousePressEvent(QMouseEvent* event) override;
};
