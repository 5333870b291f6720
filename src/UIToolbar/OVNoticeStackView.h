// The document notice strip: a horizontal keyboard-navigation stack that
// fills its own background and colours its notice text (the
// second arranged view) for the light or dark appearance.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootStackView.h"

#include <QColor>

class OVNoticeStackView : public KeyboardNavigationRootStackView {
  Q_OBJECT

public:
  explicit OVNoticeStackView(QWidget* parent = nullptr);

  struct Colors {
    QColor background;
    QColor border;
    QColor text;
  };
  static Colors colorsFor(bool dark);
  // Takes the colours of the application's current appearance.
  void updateLayer();

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
};
