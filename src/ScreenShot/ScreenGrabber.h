// Where the capture gets its picture of the screen. The platform's grabber
// reads the screen on X11 and asks the desktop portal on Wayland; tests
// install one that hands out a picture.
#pragma once

#include <QImage>

class QScreen;

class ScreenGrabber {
public:
  virtual ~ScreenGrabber() = default;
  // Whether this platform can give a picture at all.
  virtual bool canCapture() const = 0;
  // The whole screen, in its pixels; null when it could not be taken.
  virtual QImage grab(QScreen* screen) = 0;

  static ScreenGrabber& current();
  // Not owned; null restores the platform's grabber. Answers the previous
  // installed grabber.
  static ScreenGrabber* install(ScreenGrabber* grabber);
};
