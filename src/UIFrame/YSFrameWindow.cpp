/*
 * Turns Qt's window events into calls on the frame controller. The controller is held by a
 * QPointer and not owned; without one the window closes freely, state changes go only to the base
 * class and drops are refused.
 */
#include "UIFrame/YSFrameWindow.h"

#include "UIFrame/YSFrameController.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QWindowStateChangeEvent>

YSFrameWindow::YSFrameWindow(QWidget* parent) : KeyboardNavigationMainWindow(parent)
{
  // An accepted close deletes the window, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
}

void YSFrameWindow::closeEvent(QCloseEvent* event)
{
  if (controller_ && !controller_->windowShouldClose()) {
    event->ignore();
    return;
  }
  // Tested again because the controller may have been destroyed while answering windowShouldClose.
  // windowWillClose runs only once the close is settled.
  if (controller_)
    controller_->windowWillClose();
  event->accept();
}

void YSFrameWindow::changeEvent(QEvent* event)
{
  if (controller_) {
    if (event->type() == QEvent::WindowStateChange) {
      const bool was =
          static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowFullScreen;
      // This event also comes for maximizing and minimizing. Comparing old and new state reports
      // only real changes: from maximized to full screen is an entry, from normal to maximized is
      // nothing.
      const bool is = windowState() & Qt::WindowFullScreen;
      if (!was && is)
        controller_->windowDidEnterFullScreen();
      else if (was && !is)
        controller_->windowDidExitFullScreen();
    } else if (event->type() == QEvent::ActivationChange) {
      if (isActiveWindow())
        controller_->windowDidBecomeKey();
      else
        controller_->windowDidResignKey();
    }
  }
  KeyboardNavigationMainWindow::changeEvent(event);
}

void YSFrameWindow::dragEnterEvent(QDragEnterEvent* event)
{
  if (controller_ && controller_->draggingEntered(event->mimeData()) != 0)
    event->acceptProposedAction();
  else
    event->ignore();
}

void YSFrameWindow::dragMoveEvent(QDragMoveEvent* event)
{
  if (controller_ && controller_->draggingEntered(event->mimeData()) != 0)
    event->acceptProposedAction();
  else
    event->ignore();
}

void YSFrameWindow::dropEvent(QDropEvent* event)
{
  // The drop is performed only if the preparation succeeded.
  if (controller_ && controller_->prepareForDragOperation(event->mimeData()) &&
      controller_->performDragOperation(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

YSFrameController* YSFrameWindow::controller() const
{
  return controller_.data();
}

void YSFrameWindow::setController(YSFrameController* controller)
{
  controller_ = controller;
}
