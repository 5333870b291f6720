// The document page pane as an area: its only child is the pane's scroll
// area around the page view.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootView.h"

class KeyboardNavigationRootPageView : public KeyboardNavigationRootView {
  Q_OBJECT

public:
  explicit KeyboardNavigationRootPageView(QWidget* parent = nullptr);

  QWidget* getInitKeyView() override;
  void makeRootViewFirstResponder() override;
  bool isActive() override;

private:
  QWidget* firstSubview() const;
};
