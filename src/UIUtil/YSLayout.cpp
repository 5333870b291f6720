/*
 * Keeps the sizes and insets that are handed out by reference, each built on its first call and
 * shared by later ones, while the screen ratio is read afresh.
 */
#include "UIUtil/YSLayout.h"

#include <QGuiApplication>
#include <QScreen>

const QSizeF& YSLayout::tbtnSizeRegular()
{
  // Initialised once even if two threads call first together; the reference stays valid until
  // static objects are destroyed at exit.
  static const QSizeF size(44, 44);
  return size;
}

const QSizeF& YSLayout::tbtnSizeSmall()
{
  static const QSizeF size(32, 32);
  return size;
}

const QSizeF& YSLayout::tbtnSizeSmall16()
{
  static const QSizeF size(22, 22);
  return size;
}

const QSizeF& YSLayout::tbtnSizeWithLabel()
{
  static const QSizeF size(44, 75);
  return size;
}

const QSizeF& YSLayout::tbtnSizeOnlyLabel()
{
  static const QSizeF size(21, 22);
  return size;
}

const QMarginsF& YSLayout::tbtnEdgeInsetsRegular()
{
  static const QMarginsF insets(6, 6, 6, 6);
  return insets;
}

const QMarginsF& YSLayout::tbtnEdgeInsetsSmall()
{
  static const QMarginsF insets(0, 0, 0, 0);
  return insets;
}

const QMarginsF& YSLayout::panelBtnEdgeInsets()
{
  // Top 8, left 6, bottom 8, right 6.
  static const QMarginsF insets(6, 8, 6, 8);
  return insets;
}

double YSLayout::scaleFactor()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}
