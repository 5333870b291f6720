// The content of a floating bar: the stack of button views, then the more
// button, revalidated every 0.2 s while the bar is shown.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QTimer;
class YSToolButtonView;

class YFloatingView : public QWidget {
  Q_OBJECT

public:
  explicit YFloatingView(QWidget* parent = nullptr);

  QWidget* toolbuttons() const { return toolbuttons_; }
  QTimer* timer() const { return timer_; }
  void clearButtons();
  void addButton(YSToolButtonView* view);
  // After the button stack.
  void addMoreView(YSToolButtonView* view);
  void removeButtonView(QWidget* view);
  QList<YSToolButtonView*> buttonViews() const;

  void onShow() { startTimer(); }
  void onHide() { killTimer(); }
  void startTimer();
  void killTimer();
  void validate();

private:
  QHBoxLayout* layout_ = nullptr;
  QWidget* toolbuttons_ = nullptr;
  QHBoxLayout* buttonLayout_ = nullptr;
  QTimer* timer_ = nullptr;
};
