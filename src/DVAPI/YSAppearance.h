// Light and dark appearance of windows. A window either has an explicit
// appearance or follows the system.
#pragma once

class QWidget;

enum class YSAppearance { None, Light, Dark };

YSAppearance YSGetWindowAppearance(const QWidget* window);
// Sets the appearance and the matching palette; None follows the system.
void YSSetWindowAppearance(QWidget* window, YSAppearance appearance);
// "appdarkmode": -1 dark, 1 light, anything else follows the system.
YSAppearance YSAppearanceFromPreference(int value);
// Gives the window the appearance that "appdarkmode" asks for.
void YSApplyAppDarkModePreference(QWidget* window);
// Whether the system palette is dark.
bool YSSystemIsDark();
// The application's main window (the active frame's, else the active
// window), else the first window of the application; null when none.
QWidget* YSAppearanceSourceWindow();
