// Process entry: one instance per user. A later launch hands its files and
// URLs to the running instance and ends; the first runs the start-up
// sequence, makes the first frame and opens what it was given.
#include "AppDelegate.h"
#include "AppInit/AppCommandLine.h"
#include "AppInit/AppInit.h"
#include "AppInit/AppLaunchRequest.h"
#include "AppInit/YSInstanceChannel.h"
#include "Common/FontSetup.h"
#include "Common/LocalizedString.h"
#include "Common/StartupTrace.h"
#include "Common/YSExtensionIconStyle.h"
#include "Common/YSImageFile.h"
#include "DVAPI/ModalRunner.h"
#include "UIFrame/YSFrameController.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>
#include <thread>

namespace {

// Shown on a desktop; without one only the line on stderr remains.
void reportStartFailure()
{
  QString message = LocalizedString::Lookup(QStringLiteral("error_app_start_engine"));
  message.replace(QStringLiteral("%d"), QString::number(AppEngineInitResult()));
  std::fprintf(stderr, "%s\n", message.toUtf8().constData());
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
    return;
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Tessarin"), message, QMessageBox::Ok);
  ModalRunner::current().run(box);
}

// The trace's marks for the window's first exposure and first paint.
class FirstPaintTrace : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Expose && watched->isWindowType())
      StartupTrace::mark("window-exposed");
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
      StartupTrace::mark("first-paint");
      deleteLater();
    }
    return false;
  }
};

} // namespace

int main(int argc, char** argv)
{
  if (const int answered = AppAnswerCommandLine(argc, argv); answered >= 0)
    return answered;
  StartupTrace::begin();
  StartupTrace::mark("main");
  QApplication app(argc, argv);
  QApplication::setStyle(new YSExtensionIconStyle(QApplication::style()->name()));
  FontSetup fonts;
  StartupTrace::mark("qt-platform");
  if (StartupTrace::active())
    app.installEventFilter(new FirstPaintTrace(&app));
  QApplication::setApplicationName(QStringLiteral("Tessarin"));
  // Closing the last window does not quit.
  QApplication::setQuitOnLastWindowClosed(false);

  const AppLaunchRequest request =
      AppLaunchRequest::fromArguments(QApplication::arguments().mid(1), QDir::currentPath());
  if (YSInstanceChannel::forward(request))
    return 0;
  YSInstanceChannel channel;
  // Another launch may have started listening in the meantime.
  if (!channel.listen() && YSInstanceChannel::forward(request))
    return 0;

  StartupTrace::mark("instance-channel");
  // The string table is parsed beside the start-up; the first text looked
  // up waits for it. The program's folder and the locale, which Qt caches
  // on first use, are asked for here first.
  QCoreApplication::applicationDirPath();
  QLocale::system();
  std::jthread texts([] { LocalizedString::Lookup(QString()); });
  // On a desktop the first widget text asks the accessibility bridge, which
  // connects to the session bus and waits for it (without a bus, after a
  // failed attempt to launch one). The connection is made here beside the
  // start-up instead; the bridge finds it made.
  const QString platform = QGuiApplication::platformName();
  const bool desktop =
      platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
  std::jthread bus([desktop] {
    if (desktop)
      QDBusConnection::sessionBus();
  });
  // The file shown last is the one a launch shows; work that can wait for
  // its page 1 is held back from now on.
  if (!request.files.isEmpty())
    AppSetOpenAheadFile(request.files.last());
  // The tool bars, menus and panels built next ask for over a hundred icons.
  YSPrefetchImages();

  AppDelegate delegate;
  QObject::connect(&channel, &YSInstanceChannel::requestReceived, &delegate,
                   &AppDelegate::handleLaunchRequest);

  YSFrameController* frame = AppLaunchFirstFrame();
  if (!AppIsInited()) {
    reportStartFailure();
    return 1;
  }
  if (!frame)
    return 1;
  StartupTrace::mark("frame-built");
  frame->showWindow();
  StartupTrace::mark("frame-shown");

  QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                   &AppDelegate::applicationWillTerminate);
  // Logging out asks the same question as Quit; a refusal cancels it.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                   [&delegate](QSessionManager& session) {
                     if (!session.allowsInteraction())
                       return;
                     const bool agreed = delegate.applicationShouldTerminate();
                     session.release();
                     if (!agreed)
                       session.cancel();
                   });
  QTimer::singleShot(0, &delegate, [&delegate, request] {
    if (!request.isReopen())
      AppOpenLaunchDocuments([&delegate, &request] { delegate.handleLaunchRequest(request); });
    StartupTrace::mark("launch-documents-open");
    delegate.applicationDidFinishLaunching();
  });
  return app.exec();
}
