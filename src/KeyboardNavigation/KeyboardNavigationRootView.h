// A main-window area that is a plain view with its own key-view loop.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootArea.h"

class KeyboardNavigationRootView : public KeyboardNavigationRootArea {
  Q_OBJECT

public:
  explicit KeyboardNavigationRootView(QWidget* parent = nullptr);
  ~KeyboardNavigationRootView() override;

  int getOrder() const override { return mOrder; }
  void setName(const QString& name) override;

  // Adds the view filling this one edge to edge.
  void addOnlySubView(QWidget* view);

  // Place of an area in the main window's cycle, by its name.
  static int orderForName(const QString& name);

private:
  int mOrder = 0;
};
