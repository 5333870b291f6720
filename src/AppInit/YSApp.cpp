/*
 * Answers questions about the frame windows from the application's active window and the frame
 * manager's list, keeping no state of its own. The active window is derived from the active
 * controller, so both name the same frame.
 */
#include "AppInit/YSApp.h"

#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"

#include <QApplication>
#include <QWidget>

YSFrameController* YSApp::activeFrameController()
{
  if (YSFrameController* key = YSFrameController::controllerOfWindow(QApplication::activeWindow()))
    return key;
  // The frame list is kept most recently active first.
  const QList<YSFrameController*> frames = YSFrameMgr::shared().windows();
  return frames.isEmpty() ? nullptr : frames.first();
}

QWidget* YSApp::activeFrame()
{
  YSFrameController* controller = activeFrameController();
  return controller ? controller->window() : nullptr;
}

int YSApp::frameCount()
{
  int count = 0;
  for (YSFrameController* frame : YSFrameMgr::shared().windows()) {
    const QWidget* window = frame->window();
    // A frame without a window, or with a hidden one, stays listed but is not counted.
    if (window && (window->isVisible() || window->isMinimized()))
      ++count;
  }
  return count;
}
