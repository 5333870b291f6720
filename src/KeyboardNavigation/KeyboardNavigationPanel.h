// A dialog panel; it behaves as KeyboardNavigationWindow under its own name.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindow.h"

class KeyboardNavigationPanel : public KeyboardNavigationWindow {
  Q_OBJECT

public:
  explicit KeyboardNavigationPanel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Tool);

  QString getName() const override;
};
