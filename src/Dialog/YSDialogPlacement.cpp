#include "Dialog/YSDialogPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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
  const QSize size = window->frameGeometry().size();
  // y-down: "10 up from the bottom" is the bottom minus 10.
  window->move(outer.x() + outer.width() - 10 - size.width(),
               outer.y() + outer.height() - 10 - size.height());
}
