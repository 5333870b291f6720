/*
 * Lays out a floating bar's button views and revalidates them on a timer. Two layouts are nested:
 * the inner one holds the buttons, the outer one a stretch, the button container and then the more
 * view. Clearing and validating walk the inner layout only, so the more view is untouched by both.
 */
#include "UIToolbar/YFloatingView.h"

#include "UIToolbar/YSToolButtonView.h"

#include <QHBoxLayout>
#include <QTimer>

namespace {
constexpr int kSpacing = 5;
constexpr int kTickMs = 200;
} // namespace

YFloatingView::YFloatingView(QWidget* parent) : QWidget(parent)
{
  layout_ = new QHBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(kSpacing);
  toolbuttons_ = new QWidget(this);
  buttonLayout_ = new QHBoxLayout(toolbuttons_);
  buttonLayout_->setContentsMargins(0, 0, 0, 0);
  buttonLayout_->setSpacing(kSpacing);
  layout_->addStretch(1);
  layout_->addWidget(toolbuttons_);
}

void YFloatingView::clearButtons()
{
  // buttonViews() returns a separate list, so taking views out of the layout does not disturb the
  // loop.
  for (YSToolButtonView* view : buttonViews()) {
    buttonLayout_->removeWidget(view);
    view->hide();
    // Deletion waits for the event loop, so a view may be removed from within its own handler.
    view->deleteLater();
  }
  toolbuttons_->hide();
}

void YFloatingView::addButton(YSToolButtonView* view)
{
  buttonLayout_->addWidget(view);
  toolbuttons_->show();
}

void YFloatingView::addMoreView(YSToolButtonView* view)
{
  layout_->addWidget(view);
}

void YFloatingView::removeButtonView(QWidget* view)
{
  buttonLayout_->removeWidget(view);
  view->hide();
  view->deleteLater();
}

QList<YSToolButtonView*> YFloatingView::buttonViews() const
{
  QList<YSToolButtonView*> views;
  for (int i = 0; i < buttonLayout_->count(); ++i) {
    if (auto* view = qobject_cast<YSToolButtonView*>(buttonLayout_->itemAt(i)->widget()))
      views.append(view);
  }
  return views;
}

void YFloatingView::startTimer()
{
  // Starting twice must not leave two timers ticking; with none running this does nothing.
  killTimer();
  // Qt timers also fire inside drag and menu loops.
  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &YFloatingView::validate);
  timer_->start();
}

void YFloatingView::killTimer()
{
  delete timer_;
  timer_ = nullptr;
}

void YFloatingView::validate()
{
  for (YSToolButtonView* view : buttonViews())
    view->validate();
}
