/*
 * Forwards keys and right clicks to a view controller it does not own. The weak pointer turns null
 * when the controller is deleted, and keys then count as not taken.
 */
#include "UIFrame/YSFrameView.h"

#include "UIFrame/YSFrameViewController.h"

#include <QKeyEvent>
#include <QMouseEvent>

YSFrameView::YSFrameView(QWidget* parent) : QWidget(parent) {}

void YSFrameView::setViewController(YSFrameViewController* controller)
{
  viewController_ = controller;
}

bool YSFrameView::performKeyEquivalent(QKeyEvent* event)
{
  return viewController_ && viewController_->performKeyEquivalent(event);
}

void YSFrameView::keyPressEvent(QKeyEvent* event)
{
  // Keys reach here only when no view inside took them.
  if (performKeyEquivalent(event)) {
    event->accept();
    return;
  }
  // The base class ignores the key, so it travels on to the parent widget.
  QWidget::keyPressEvent(event);
}

void YSFrameView::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::RightButton && viewController_)
    viewController_->rightMouseDown();
  // The base class still gets right clicks.
  QWidget::mousePressEvent(event);
}

YSFrameViewController* YSFrameView::viewController() const
{
  return viewController_.data();
}
