/*
 * Hands parent and flags to the base window and reports a fixed name.
 */
#include "KeyboardNavigation/KeyboardNavigationPanel.h"

KeyboardNavigationPanel::KeyboardNavigationPanel(QWidget* parent, Qt::WindowFlags flags)
    : KeyboardNavigationWindow(parent, flags)
{}

QString KeyboardNavigationPanel::getName() const
{
  return QStringLiteral("rootpanel");
}
