// A window without a saved position fills its screen's work area, the
// window manager's title bar and borders included.
#pragma once

class QScreen;
class QWidget;

// Sizes the window to the work area now and fits it again, once, when it
// first shows with a frame: the frame's size is known only then.
void YSFillWorkArea(QWidget* window, QScreen* screen);
