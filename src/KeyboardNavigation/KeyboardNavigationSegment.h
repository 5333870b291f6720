// A segmented control whose root item sees Tab and the arrow keys first.
#pragma once

#include <QTabBar>

class KeyboardNavigationSegment : public QTabBar {
  Q_OBJECT

public:
  explicit KeyboardNavigationSegment(QWidget* parent = nullptr);

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
