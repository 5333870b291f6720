/*
 * Gives a window a light, dark or inherited look by setting its palette, and records the choice in
 * a dynamic property of the widget, so no separate table of windows is kept.
 * YSApplyAppDarkModePreference chains the steps: it reads the preference, maps the number to an
 * appearance and sets it. The system and source window queries change nothing.
 */
#include "DVAPI/YSAppearance.h"

#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVFrame.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace {

const char kAppearanceProperty[] = "YSAppearance";

QPalette darkPalette()
{
  QPalette p;
  const QColor window(0x32, 0x32, 0x32), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Highlight, QColor(0x2a, 0x5d, 0xb0));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::PlaceholderText, QColor(0x8c, 0x8c, 0x8c));
  return p;
}

bool isOrdinaryWindow(const QWidget* widget)
{
  if (!widget->isWindow() || !widget->isVisible())
    return false;
  const Qt::WindowType type = widget->windowType();
  // Popups and tooltips are windows to Qt as well, so being a visible window is not enough.
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

} // namespace

YSAppearance YSGetWindowAppearance(const QWidget* window)
{
  if (!window)
    return YSAppearance::None;
  const QVariant value = window->property(kAppearanceProperty);
  return value.isValid() ? static_cast<YSAppearance>(value.toInt()) : YSAppearance::None;
}

void YSSetWindowAppearance(QWidget* window, YSAppearance appearance)
{
  if (!window)
    return;
  switch (appearance) {
  case YSAppearance::None:
    // An invalid QVariant removes the dynamic property, so YSGetWindowAppearance finds nothing and
    // answers None.
    window->setProperty(kAppearanceProperty, QVariant());
    // A default-constructed palette sets no colours of its own, so the window inherits them again.
    window->setPalette(QPalette());
    break;
  case YSAppearance::Light:
    window->setProperty(kAppearanceProperty, static_cast<int>(appearance));
    window->setPalette(QApplication::style() ? QApplication::style()->standardPalette()
                                             : QPalette());
    break;
  case YSAppearance::Dark:
    window->setProperty(kAppearanceProperty, static_cast<int>(appearance));
    window->setPalette(darkPalette());
    break;
  }
}

YSAppearance YSAppearanceFromPreference(int value)
{
  if (value == -1)
    return YSAppearance::Dark;
  if (value == 1)
    return YSAppearance::Light;
  return YSAppearance::None;
}

void YSApplyAppDarkModePreference(QWidget* window)
{
  YSSetWindowAppearance(window, YSAppearanceFromPreference(DVAppGetPrefInt("", "appdarkmode", 0)));
}

bool YSSystemIsDark()
{
  // Lightness runs from 0 to 255 and 128 splits it in half: the grey 0x32 of darkPalette() has
  // lightness 50 and would count as dark.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QWidget* YSAppearanceSourceWindow()
{
  // A frame that has no window yet is passed over here and in the frame list below, so the search
  // goes on to the next candidate.
  if (DVFrame* frame = DVActiveFrame(); frame && frame->window())
    return frame->window();
  if (QWidget* active = QApplication::activeWindow())
    return active;
  if (DVFrameList* list = DVCurrentFrameList()) {
    for (DVFrame* frame : list->frames()) {
      if (frame && frame->window())
        return frame->window();
    }
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (isOrdinaryWindow(widget))
      return widget;
  }
  return nullptr;
}
