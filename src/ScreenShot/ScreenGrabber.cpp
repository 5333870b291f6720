/*
 * Supplies the picture of the screen, either from an installed grabber or from the platform's own.
 * On X11 the window system is read directly. On Wayland a request goes to the desktop portal over
 * D-Bus, and a nested event loop waits for the signal that brings the file's address. Each failure
 * along the way ends in a null image, which callers have to check for.
 */
#include "ScreenShot/ScreenGrabber.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

bool isWayland()
{
  // A prefix test, since Qt has several Wayland platform plugins whose names start this way.
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether the desktop portal is running or can be started.
bool portalAnswers()
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface())
    return false;
  const QString service = QString::fromLatin1(kPortalService);
  if (bus.interface()->isServiceRegistered(service))
    return true;
  // A portal that is not running yet still counts if the bus can start it on demand.
  const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(service);
}

// The portal's answer to one screenshot request: the picture's address.
class PortalRequest : public QObject {
  Q_OBJECT

public:
  QEventLoop loop;
  // Stays empty if the request is refused or times out, which leads to a null image.
  QString uri;

public slots:
  void response(uint code, const QVariantMap& results)
  {
    // Code 0 means success. With another code the loop still has to quit, or the caller would wait
    // for the full timeout.
    if (code == 0)
      uri = results.value(QStringLiteral("uri")).toString();
    loop.quit();
  }
};

// The screen through the portal's screenshot request; the picture comes
// back as a file the portal wrote.
QImage grabThroughPortal()
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  // A random number keeps the handles of separate requests apart.
  const QString token = QStringLiteral("tessarin%1").arg(QRandomGenerator::global()->generate());
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
      QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
  QVariantMap options;
  options.insert(QStringLiteral("handle_token"), token);
  options.insert(QStringLiteral("interactive"), false);
  call << QString() << options;
  // Blocks for up to 10 seconds, but this reply carries just the request's handle; the picture's
  // address follows in a Response signal on that object.
  const QDBusReply<QDBusObjectPath> handle = bus.call(call, QDBus::Block, 10000);
  if (!handle.isValid())
    return {};
  PortalRequest request;
  if (!bus.connect(QString::fromLatin1(kPortalService), handle.value().path(),
                   QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                   &request, SLOT(response(uint, QVariantMap))))
    return {};
  // Ends the wait after 60 seconds if no answer comes. The timer is tied to the loop object, so
  // after an early answer it cannot fire on a loop that is gone.
  QTimer::singleShot(60000, &request.loop, &QEventLoop::quit);
  // Other events are still handled while this waits, so the rest of the application can run in the
  // middle of the call.
  request.loop.exec();
  bus.disconnect(QString::fromLatin1(kPortalService), handle.value().path(),
                 QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                 &request, SLOT(response(uint, QVariantMap)));
  const QUrl url(request.uri);
  return url.isLocalFile() ? QImage(url.toLocalFile()) : QImage();
}

class PlatformGrabber final : public ScreenGrabber {
public:
  // X11 lets an application read the screen; on Wayland the desktop
  // portal may hand a picture over; offscreen gives nothing.
  bool canCapture() const override
  {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
      return true;
    return isWayland() && portalAnswers();
  }

  QImage grab(QScreen* screen) override
  {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      // A null screen means the primary one, and window 0 stands for the whole of it. The portal
      // branch below does not use screen.
      if (!screen)
        screen = QGuiApplication::primaryScreen();
      return screen ? screen->grabWindow(0).toImage() : QImage();
    }
    return isWayland() && portalAnswers() ? grabThroughPortal() : QImage();
  }
};

ScreenGrabber*& installed()
{
  // Returned by reference, so that install() can assign through the call.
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
  // The previous value is handed back so that a caller can put it in place again later.
  ScreenGrabber* previous = installed();
  installed() = grabber;
  return previous;
}

#include "ScreenGrabber.moc"
