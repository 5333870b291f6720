/*
 * Chooses the variant by the lightness of the palette's window colour, which runs from 0 to 255
 * and counts as dark below 128.
 */
#include "Common/YSNamedColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

QColor YSNamedColor::resolve(const QWidget* context) const
{
  return isDark(context) ? dark_ : light_;
}

bool YSNamedColor::isDark(const QWidget* context)
{
  const QPalette palette = context ? context->palette() : QGuiApplication::palette();
  return palette.color(QPalette::Window).lightness() < 128;
}
