/*
 * Lays out the full-screen tool buttons in a row and runs the bar's fade. A delay timer leads to
 * delayHideTimerMethod(), which animates the graphics effect's opacity down to 0; the pointer
 * entering or a new parent ends the fade through setOpaque(). setOpaque() leaves the timer alone,
 * so its callers must kill or restart the timer themselves, or the bar would fade under the
 * pointer.
 */
#include "PageView/YSNavigationBarView.h"

#include "Common/YSTimerSource.h"
#include "ToolBar/YSToolBar.h"
#include "UIToolbar/YSToolButtonView.h"
#include "UIUtil/YSLayout.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QPalette>
#include <QPropertyAnimation>

namespace {

constexpr int kFadeMs = 250;

} // namespace

const QList<QString>& YSNavigationBarView::buttonNames()
{
  static const QList<QString> names = {
      QStringLiteral("FullScreen_PrevPage"), QStringLiteral("FullScreen_NextPage"),
      QStringLiteral("FullScreen_SinglePage"), QStringLiteral("FullScreen_Continuous"),
      QStringLiteral("FullScreen_Exit")};
  return names;
}

YSNavigationBarView::YSNavigationBarView(QWidget* parent)
    : YSStackView(YSNamedColor(QApplication::palette().color(QPalette::Window)), parent)
{
  setOrientation(Qt::Horizontal);
  setSpacing(1);
  setFixedHeight(qRound(YSLayout::fullscreenNavBarHeight()));
  // Hugs its buttons: never wider than they need.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  opacity_ = new QGraphicsOpacityEffect(this);
  opacity_->setOpacity(1.0);
  setGraphicsEffect(opacity_);
  // The animation finds its target through the effect's Qt property name, so the string must stay
  // "opacity".
  fade_ = new QPropertyAnimation(opacity_, "opacity", this);
  fade_->setDuration(kFadeMs);
  loadButtons();
}

YSNavigationBarView::~YSNavigationBarView()
{
  killDelayHideTimer();
}

void YSNavigationBarView::loadButtons()
{
  // Emptied before the views are deleted, so the list holds no pointer to a deleted view.
  buttons_.clear();
  for (QWidget* view : views())
    delete view;
  for (const QString& name : buttonNames()) {
    YSToolButton* button = YSToolBar::shared().getButtonByName(name);
    if (!button)
      continue;
    auto* view = new YSToolButtonView(YSToolButtonView::Regular, false, button);
    buttons_.append(view);
    addView(view, Leading);
  }
  adjustSize();
}

void YSNavigationBarView::validate()
{
  for (YSToolButtonView* view : buttons_)
    view->validate();
}

void YSNavigationBarView::startDelayHideTimer(double seconds)
{
  killDelayHideTimer();
  delayHideTimer_ = YSStartTimer(seconds, false, [this] { delayHideTimerMethod(); });
}

void YSNavigationBarView::killDelayHideTimer()
{
  delayHideTimer_.reset();
}

void YSNavigationBarView::delayHideTimerMethod()
{
  // The target drops to 0 at once, while the effect's own opacity takes kFadeMs to follow.
  targetOpacity_ = 0.0;
  fade_->stop();
  // Starting from the current opacity avoids a jump when an earlier fade was cut short.
  fade_->setStartValue(opacity_->opacity());
  fade_->setEndValue(0.0);
  fade_->start();
  update();
  delayHideTimer_.reset();
}

void YSNavigationBarView::setOpaque()
{
  // Stopped first, since a running animation would overwrite the opacity on its next step.
  fade_->stop();
  targetOpacity_ = 1.0;
  opacity_->setOpacity(1.0);
  update();
}

bool YSNavigationBarView::event(QEvent* event)
{
  // Put into the page area: opaque, fading after a while; taken out: no
  // fade is pending.
  if (event->type() == QEvent::ParentChange) {
    // Qt sends ParentChange after the switch, so parentWidget() is already the new parent, or null
    // when the bar was taken out.
    if (parentWidget()) {
      setOpaque();
      startDelayHideTimer(kShowDelay);
    } else {
      killDelayHideTimer();
    }
  }
  return YSStackView::event(event);
}

void YSNavigationBarView::enterEvent(QEnterEvent* event)
{
  YSStackView::enterEvent(event);
  if (rect().contains(event->position().toPoint())) {
    killDelayHideTimer();
    setOpaque();
  }
}

void YSNavigationBarView::leaveEvent(QEvent* event)
{
  YSStackView::leaveEvent(event);
  // With kLeaveDelay at 1 s and a 250 ms fade, the bar is gone about 1.25 s after the pointer
  // leaves.
  startDelayHideTimer(kLeaveDelay);
}
