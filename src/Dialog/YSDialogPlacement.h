// Where dialogs appear: centred, or at a corner of a frame window.
#pragma once

class QWidget;

// Centres the window on the screen of the application's active window, or
// on the primary screen.
void YSCenterWindow(QWidget* window);
// Puts the window's bottom-right corner 10 points in from the right edge
// and 10 points up from the bottom edge of frame.
void YSPlaceBottomRight(QWidget* window, const QWidget* frame);
