// The root view of a frame window: a key that no view inside took goes to
// its view controller; a right click no view took brings the window
// forward.
#pragma once

#include <QPointer>
#include <QWidget>

class YSFrameViewController;

class YSFrameView : public QWidget {
  Q_OBJECT

public:
  explicit YSFrameView(QWidget* parent = nullptr);

  YSFrameViewController* viewController() const;
  void setViewController(YSFrameViewController* controller);

  // The view controller's answer; false without one.
  bool performKeyEquivalent(QKeyEvent* event);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QPointer<YSFrameViewController> viewController_;
};
