/*
 * Opens the colour panel on a left press and then searches the application's top-level windows for
 * it, since no pointer to it is at hand here. Other mouse buttons keep the base class's handling.
 */
#include "ScreenShot/CScreenShotColorDisplay.h"

#include <QApplication>
#include <QColorDialog>
#include <QMouseEvent>

void CScreenShotColorDisplay::showColorPanel()
{
  YSColorButton::showColorPanel();
  // The capture panel stays on top; the colour panel must come above it.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* panel = qobject_cast<QColorDialog*>(top);
    // Hidden colour dialogs and those that offer an alpha channel are left alone.
    if (!panel || !panel->isVisible() || panel->testOption(QColorDialog::ShowAlphaChannel))
      continue;
    if (!(panel->windowFlags() & Qt::WindowStaysOnTopHint)) {
      // Changing a window flag hides a visible window in Qt, so show() must follow.
      panel->setWindowFlag(Qt::WindowStaysOnTopHint, true);
      panel->show();
    }
    panel->raise();
    panel->activateWindow();
  }
}

void CScreenShotColorDisplay::colorPanelClicked(const QColor& color)
{
  setColor(0, color);
}

void CScreenShotColorDisplay::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton) {
    showColorPanel();
    event->accept();
    return;
  }
  YSColorButton::mousePressEvent(event);
}
