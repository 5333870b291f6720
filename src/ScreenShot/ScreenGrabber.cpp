#include "ScreenShot/ScreenGrabber.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

class PlatformGrabber final : public ScreenGrabber {
public:
  // Only X11 lets an application read the screen; offscreen and Wayland
  // give nothing.
  bool canCapture() const override { return QGuiApplication::platformName() == "xcb"; }

  QImage grab(QScreen* screen) override
  {
    if (!canCapture())
      return {};
    if (!screen)
      screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
  }
};

ScreenGrabber*& installed()
{
  static ScreenGrabber* grabber = nullptr;
  return grabber;
}

} // namespace

ScreenGrabber& ScreenGrabber::current()
{
  static PlatformGrabber platform;
  ScreenGrabber* grabber = installed();
  return grabber ? *grabber : platform;
}

ScreenGrabber* ScreenGrabber::install(ScreenGrabber* grabber)
{
  ScreenGrabber* previous = installed();
  installed() = grabber;
  return previous;
}
