// The base of tool button views: space activates it whatever the navigation
// state; its ring is drawn 4 px inside its bounds.
#pragma once

#include <QWidget>

class KeyboardNavigationToolButton : public QWidget {
  Q_OBJECT

public:
  explicit KeyboardNavigationToolButton(QWidget* parent = nullptr);

  // Runs the button; the tool button view overrides it.
  virtual void activate() {}
  virtual void onActivated() {}

  QRectF focusRingMaskBounds() const;
  void drawFocusRingMask();

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
