// The bar of tool buttons floated over the page area in full screen:
// previous and next page, single page, continuous and leave full screen.
// It fades out a while after it is shown or after the pointer leaves it
// and is opaque again while the pointer is in it.
#pragma once

#include "Common/YSStackView.h"

#include <QList>

#include <memory>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class YSTimer;
class YSToolButtonView;

class YSNavigationBarView : public YSStackView {
  Q_OBJECT

public:
  // The names of the tool buttons shown, in order.
  static const QList<QString>& buttonNames();
  static constexpr double kShowDelay = 3.0;
  static constexpr double kLeaveDelay = 1.0;

  explicit YSNavigationBarView(QWidget* parent = nullptr);
  ~YSNavigationBarView() override;

  // The views of the registered buttons; a name without a button is left
  // out.
  void loadButtons();
  // Each button re-evaluates its enabled and marked procedures.
  void validate();
  void startDelayHideTimer(double seconds);
  void killDelayHideTimer();
  void delayHideTimerMethod();

  const QList<YSToolButtonView*>& buttons() const { return buttons_; }
  bool hasDelayHideTimer() const { return delayHideTimer_ != nullptr; }
  // The opacity the bar shows or is fading to.
  double targetOpacity() const { return targetOpacity_; }

protected:
  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void setOpaque();

  QList<YSToolButtonView*> buttons_;
  std::unique_ptr<YSTimer> delayHideTimer_;
  QGraphicsOpacityEffect* opacity_ = nullptr;
  QPropertyAnimation* fade_ = nullptr;
  double targetOpacity_ = 1.0;
};
