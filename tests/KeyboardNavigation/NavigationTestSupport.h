// Small helpers shared by the keyboard-navigation tests.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace navtest {

inline bool showActive(QWidget* window)
{
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

// Types a key the way Qt delivers it: to the window's focused widget.
inline void type(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QTest::keyClick(target, key, modifiers);
}

inline QWidget* focused(QWidget* window)
{
  return window->focusWidget();
}

// Whether the pixel `inset` px inside the left edge, half way down, shows the ring colour.
inline bool ringShown(QWidget* view, int inset = 2)
{
  const QImage image = view->grab().toImage();
  const QColor ring = view->palette().color(QPalette::Highlight);
  const qreal ratio = image.devicePixelRatio();
  const QColor pixel = image.pixelColor(int(inset * ratio), image.height() / 2);
  return qAbs(pixel.red() - ring.red()) + qAbs(pixel.green() - ring.green()) +
             qAbs(pixel.blue() - ring.blue()) <
         60;
}

} // namespace navtest
