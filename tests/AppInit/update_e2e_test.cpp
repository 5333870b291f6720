// The Update bundle in the started program: the start-up loads the test
// build of the bundle, the start-up check asks the loopback HTTPS server,
// a found update opens the window, the named command opens it too, and
// every frame's application menu carries the menu item once.
#include "StartedApp.h"

#include "CommandUI/YSMainMenu.h"
#include "DVAPI/YSPrefStore.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "ViewerTestSupport.h"
#include "common/LoopbackHttpServer.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using tessarin::test::LoopbackHttpServer;

int gWindows = 0;
bool gGrabbed = false;

// The update window's modal run: keep a picture, then close it.
void runWindow(QDialog* dialog)
{
  ++gWindows;
  // As the user sees it: shown at the size it opens with.
  dialog->show();
  started_app::settle();
  EXPECT_GE(dialog->width(), 420);
  EXPECT_GE(dialog->height(), 260);
  gGrabbed = !dialog->grab().isNull();
  started_app::keepGrab(dialog, "update-window.png");
  dialog->done(0);
}

using started_app::waitFor;

// Copies the test build of the bundle, strings and all.
void installBundle(const QString& plugins)
{
  const QString from = QStringLiteral(UPDATE_TEST_BUNDLE);
  const QString to = plugins + QStringLiteral("/Update.ynokplugin");
  QDir().mkpath(to + QStringLiteral("/strings"));
  QFile::copy(from + QStringLiteral("/Update.so"), to + QStringLiteral("/Update.so"));
  QFile::copy(from + QStringLiteral("/strings/en.json"), to + QStringLiteral("/strings/en.json"));
}

int itemsAtIndexOne(QWidget* window)
{
  auto* bar = window->findChild<QMenuBar*>(QStringLiteral("YSMainMenu"));
  QMenu* menu = bar ? bar->findChild<QMenu*>(QStringLiteral("ApplicationMenu")) : nullptr;
  if (!menu)
    return -1;
  int count = 0;
  const QList<QAction*> actions = menu->actions();
  for (QAction* action : actions)
    count += action->objectName() == QLatin1String("checkforupdate");
  return count == 1 && actions.value(1) && actions.value(1)->objectName() == "checkforupdate"
             ? 1
             : -count;
}

// The test build's hooks and a loopback HTTPS server offering a minor
// update; the description is sent slowly when asked.
struct UpdateServer {
  explicit UpdateServer(const QString& plugins) : server(LoopbackHttpServer::Scheme::Https)
  {
    const QString library = plugins + QStringLiteral("/Update.ynokplugin/Update.so");
    setInfo = reinterpret_cast<void (*)(const char*, const char*)>(
        viewer_test::MappedPluginSymbol(library, "UpdateTestSetInfoString"));
    setSsl = reinterpret_cast<bool (*)(const QSslConfiguration*)>(
        viewer_test::MappedPluginSymbol(library, "UpdateTestSetSslConfiguration"));
    setRunner = reinterpret_cast<void (*)(void (*)(QDialog*))>(
        viewer_test::MappedPluginSymbol(library, "UpdateTestSetModalRunner"));
  }

  // False when the bundle or the server is missing.
  bool start(void (*runner)(QDialog*), int slowChunkDelayMs = 0)
  {
    if (!setInfo || !setSsl || !setRunner || !server.listen())
      return false;
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Update ID=\"Vestrail Tessarin for Linux\">"
        "<Host>" +
        server.url(QStringLiteral("/pkg/")).toString().toUtf8() +
        "</Host><Package Version=\"1.0.1\" MinVersion=\"1.0.0\">"
        "<x64 Name=\"Tessarin-1.0.1.tar.gz\" Hash=\"00\" Sha256=\"00\" Size=\"10\"/>"
        "<ReleaseNote Language=\"ENU\" Version=\"1.0.1\"><Release>" +
        server.url(QStringLiteral("/note.html")).toString().toUtf8() +
        "</Release></ReleaseNote><Newest Language=\"ENU\" Version=\"1.0.0\">"
        "<Release>https://updates.test/new</Release></Newest></Package></Update>";
    LoopbackHttpServer::Response description{200, {}, xml};
    if (slowChunkDelayMs > 0) {
      description.chunkBytes = 64;
      description.chunkDelayMs = slowChunkDelayMs;
    }
    server.route("GET", "/UpdateContext.xml", description);
    server.route("GET", "/note.html",
                 LoopbackHttpServer::Response{200, {}, "<html><body>note</body></html>"});
    setInfo("UpdateURL",
            server.url(QStringLiteral("/UpdateContext.xml")).toString().toUtf8().constData());
    setInfo("CFBundleShortVersionString", "1.0.0");
    setInfo("UpdatePublicKey", "");
    const QSslConfiguration ssl = LoopbackHttpServer::clientSslConfiguration();
    if (!setSsl(&ssl))
      return false;
    setRunner(runner);
    // The check at start-up is the user's choice: a fresh profile has it off.
    YSPrefStore::application().setInt(QStringLiteral("Update.EnableAutoUpdateCheck"), 1);
    return true;
  }

  int checks() const
  {
    int count = 0;
    for (const auto& request : server.requests())
      count += request.path == "/UpdateContext.xml";
    return count;
  }

  LoopbackHttpServer server;
  void (*setInfo)(const char*, const char*) = nullptr;
  bool (*setSsl)(const QSslConfiguration*) = nullptr;
  void (*setRunner)(void (*)(QDialog*)) = nullptr;
};

void runProductUpdateCommand()
{
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "ProductUpdate");
  ASSERT_NE(item, nullptr);
  DVMenuItemExecute(item);
  DVMenuItemRelease(item);
}

// Starts the program with the bundle installed and a private data folder,
// then runs the test's body with the bundle's hooks and the update server.
void runWithBundle(void (*runner)(QDialog*), int slowChunkDelayMs,
                   const std::function<void(UpdateServer&, const QString& data)>& body)
{
  QTemporaryDir plugins;
  QTemporaryDir data;
  installBundle(plugins.path());
  started_app::runWith(
      [&] {
        // The started program runs in a child process of its own, which
        // ends with the test: the variable never reaches the next test.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        AppSetPluginsFolder(plugins.path());
      },
      [&] {
        UpdateServer update(plugins.path());
        ASSERT_TRUE(update.start(runner, slowChunkDelayMs)) << "the test bundle was loaded";
        body(update, data.path());
      });
}

TEST(UpdateEndToEnd, StartUpCheckFindsAnUpdateAndTheMenuAndCommandOpenTheWindow)
{
  runWithBundle(runWindow, 0, [](UpdateServer& update, const QString& data) {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    ASSERT_TRUE(waitFor([] { return gWindows == 1; })) << "a found update opens the window";
    EXPECT_TRUE(gGrabbed);
    EXPECT_EQ(update.checks(), 1);
    QStringList logs;
    for (QDirIterator it(data, {QStringLiteral("Update.log")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
      logs << it.next();
    ASSERT_EQ(logs.size(), 1);
    QFile found(logs[0]);
    ASSERT_TRUE(found.open(QIODevice::ReadOnly));
    EXPECT_TRUE(found.readAll().contains("InitialCheckUpdate EnableAutoUpdateCheck=1"));

    // The named command opens the window with a check of its own.
    runProductUpdateCommand();
    EXPECT_TRUE(waitFor([] { return gWindows == 2; }));

    EXPECT_EQ(itemsAtIndexOne(frame->window()), 1);
    YSFrameController* later = YSFrameController::create();
    later->showWindow();
    started_app::settle();
    EXPECT_EQ(itemsAtIndexOne(later->window()), 1);
  });
}

QString gShownTitle;

// The user waits for the answer the window shows, then presses Close.
void waitThenClose(QDialog* dialog)
{
  ++gWindows;
  dialog->show();
  auto* title = dialog->findChild<QLabel*>(QStringLiteral("labelTitle"));
  waitFor([&] { return title && title->text() != QLatin1String("Checking for updates"); }, 10000);
  gShownTitle = title ? title->text() : QString();
  if (auto* close = dialog->findChild<QPushButton*>(QStringLiteral("buttonClose")))
    close->click();
}

// Check for Updates while the start-up check is still receiving the
// description: the window shows that check's answer, and no second window
// opens for it.
TEST(UpdateEndToEnd, TheCommandDuringTheStartUpCheckShowsItsAnswerInOneWindow)
{
  runWithBundle(waitThenClose, 150, [](UpdateServer& update, const QString&) {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    started_app::showFrame(delegate);
    ASSERT_TRUE(waitFor([&] { return update.checks() == 1; }));
    ASSERT_EQ(gWindows, 0);
    runProductUpdateCommand();
    EXPECT_EQ(gWindows, 1);
    EXPECT_EQ(gShownTitle, QStringLiteral("An update is available"));
    waitFor([] { return false; }, 500);
    EXPECT_EQ(gWindows, 1);
    EXPECT_EQ(update.checks(), 1);
  });
}

} // namespace
