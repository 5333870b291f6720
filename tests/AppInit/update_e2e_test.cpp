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
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSslConfiguration>
#include <QTemporaryDir>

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

TEST(UpdateEndToEnd, StartUpCheckFindsAnUpdateAndTheMenuAndCommandOpenTheWindow)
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
        const QString library = plugins.path() + QStringLiteral("/Update.ynokplugin/Update.so");
        auto setInfo = reinterpret_cast<void (*)(const char*, const char*)>(
            viewer_test::MappedPluginSymbol(library, "UpdateTestSetInfoString"));
        auto setSsl = reinterpret_cast<bool (*)(const QSslConfiguration*)>(
            viewer_test::MappedPluginSymbol(library, "UpdateTestSetSslConfiguration"));
        auto setRunner = reinterpret_cast<void (*)(void (*)(QDialog*))>(
            viewer_test::MappedPluginSymbol(library, "UpdateTestSetModalRunner"));
        ASSERT_TRUE(setInfo && setSsl && setRunner) << "the test bundle was loaded";

        LoopbackHttpServer server(LoopbackHttpServer::Scheme::Https);
        ASSERT_TRUE(server.listen());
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
        server.route("GET", "/UpdateContext.xml", LoopbackHttpServer::Response{200, {}, xml});
        server.route("GET", "/note.html",
                     LoopbackHttpServer::Response{200, {}, "<html><body>note</body></html>"});
        setInfo("UpdateURL",
                server.url(QStringLiteral("/UpdateContext.xml")).toString().toUtf8().constData());
        setInfo("CFBundleShortVersionString", "1.0.0");
        setInfo("UpdatePublicKey", "");
        const QSslConfiguration ssl = LoopbackHttpServer::clientSslConfiguration();
        ASSERT_TRUE(setSsl(&ssl));
        setRunner(runWindow);

        viewer_test::ScriptedAlerts alerts;
        // The check at start-up is the user's choice: a fresh profile has it off.
        YSPrefStore::application().setInt(QStringLiteral("Update.EnableAutoUpdateCheck"), 1);
        AppDelegate delegate;
        YSFrameController* frame = started_app::showFrame(delegate);
        ASSERT_TRUE(waitFor([] { return gWindows == 1; })) << "a found update opens the window";
        EXPECT_TRUE(gGrabbed);
        int checks = 0;
        for (const auto& request : server.requests())
          checks += request.path == "/UpdateContext.xml";
        EXPECT_EQ(checks, 1);
        QStringList logs;
        for (QDirIterator it(data.path(), {QStringLiteral("Update.log")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
          logs << it.next();
        ASSERT_EQ(logs.size(), 1);
        QFile found(logs[0]);
        ASSERT_TRUE(found.open(QIODevice::ReadOnly));
        EXPECT_TRUE(found.readAll().contains("InitialCheckUpdate EnableAutoUpdateCheck=1"));

        // The named command opens the window with a check of its own.
        _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "ProductUpdate");
        ASSERT_NE(item, nullptr);
        DVMenuItemExecute(item);
        DVMenuItemRelease(item);
        EXPECT_TRUE(waitFor([] { return gWindows == 2; }));

        EXPECT_EQ(itemsAtIndexOne(frame->window()), 1);
        YSFrameController* later = YSFrameController::create();
        later->showWindow();
        started_app::settle();
        EXPECT_EQ(itemsAtIndexOne(later->window()), 1);
      });
}

} // namespace
