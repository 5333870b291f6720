#include "Dialog/YSDialogPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void YSCenterWindow(QWidget* window)
{
  if (!window)
    return;
  QScreen* screen = nullptr;
  if (QWidget* active = QApplication::activeWindow(); active && active != window)
    screen = active->screen();
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (!screen)
    return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

void YSPlaceBottomRight(QWidget* window, const QWidget* frame)
{
  if (!window || !frame)
    return;
  const QRect outer = frame->frameGeometry();
  // A window not shown yet has no title bar of its own: the frame window's
  // stands in for it, so that the whole window is placed.
  const QWidget* framed = window->isVisible() ? window : frame;
  const QRect inner = framed->geometry();
  const QRect decorated = framed->frameGeometry();
  const QSize size = window->size() + (decorated.size() - inner.size());
  // y-down: "10 up from the bottom" is the bottom minus 10.
  QPoint at(outer.x() + outer.width() - 10 - size.width(),
            outer.y() + outer.height() - 10 - size.height());
  // Never partly off the screen, whatever the frame window's place.
  if (const QScreen* screen = frame->screen()) {
    const QRect area = screen->availableGeometry();
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
  }
  window->move(at);
}
