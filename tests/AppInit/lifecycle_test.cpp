// Start-up and shut-down order, the update check after launch, and a
// program that cannot start its engine.
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "AppInit/YSRecentFilesController.h"
#include "CommandUI/YSMenuMnemonics.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/YSDVPrefs.h"
#include "Dialog/YSPasswordPrompt.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "HFT/HFTEntryDef.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "UIFrame/YSFrameController.h"
#include "UITabbar/YSTabButton.h"
#include "UpdateProbe/UpdateProbeState.h"
#include "ViewerTestSupport.h"
#include "common/TestEnv.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList gSteps;
int gEngineFins = 0;

int32_t engineInit(const char* resources, const char* reserved, const char* temp)
{
  // The suite's engine is running already; the engine answers -1.
  return CoreLibInitMac(resources, reserved, temp);
}

void engineFin()
{
  ++gEngineFins;
}

// The start-up runs once a process, so it runs in a fresh process of its own.
void startUpAndShutDown()
{
  // The plug-ins of this start-up: the Update stand-in and the menu probe.
  QTemporaryDir plugins;
  const QString updateProbe = viewer_test::InstallTestPlugin(plugins.path(), "UpdateProbe");
  const QString menuProbe = viewer_test::InstallTestPlugin(plugins.path(), "MenuProbe");
  const QString compatProbe = viewer_test::InstallTestPlugin(plugins.path(), "CompatProbe");
  AppSetPluginsFolder(plugins.path());
  AppSetEngineProcs(&engineInit, &engineFin);
  AppSetStepObserver([](const char* step) { gSteps.append(QString::fromLatin1(step)); });

  EXPECT_FALSE(AppIsInited());
  AppFini(); // before start-up: nothing
  EXPECT_TRUE(gSteps.isEmpty());

  ASSERT_TRUE(AppInit());
  EXPECT_EQ(AppEngineInitResult(), -1);
  const QStringList startUp{"FolvaneInit",           "HFTInit",
                            "InitDVAppObject",       "InitDialogs",
                            "DVLoadPrefs",           "DVLoadAlertPref",
                            "InstallDocumentModel",  "LoadRecentLists",
                            "SetupCloudDrive",       "InitBuildinTool",
                            "InitBuildinAction",     "InitBuildinAnnot",
                            "InitBuildinSelection",  "InitBuildinPanel",
                            "InitToPDFAHandler",     "InitCommandUI",
                            "LoadPlugins",           "InitBuildinJS",
                            "RegisterNotifications", "CreateRecentFilesController",
                            "CreateToolTip",         "CreateTextFloatingMgr",
                            "CreateImageFloatingMgr"};
  EXPECT_EQ(gSteps, startUp);
  // The engine's password requests reach the password prompt.
  HFT viewer = DUGetHFTByNameAndVersion(DUAtomFromString("ZodeDiva"), kZodeDivaVersion);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer[209], reinterpret_cast<void*>(&DVCryptGetPassword));
  // The alert window is the product's; this suite answers alerts itself.
  DVInstallAlertSink(nullptr);

  gSteps.clear();
  EXPECT_TRUE(AppInit());
  EXPECT_TRUE(gSteps.isEmpty()) << "a second start-up ran " << gSteps.join(',').toStdString();

  // After launch: the application menu takes the display name, and entry 1
  // of "RARA:Update" is called once a process, with false.
  YSFrameController* frame = YSFrameController::create();
  auto* bar = new QMenuBar;
  QMenu* appMenu = bar->addMenu(QStringLiteral("app"));
  static_cast<QMainWindow*>(frame->window())->setMenuBar(bar);
  // The probe's command, added through the viewer table, runs once on its
  // key in the frame.
  _t_DVMenuItem command = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "MenuProbe:Run");
  ASSERT_NE(command, nullptr);
  DVMenuItemRelease(command);
  frame->window()->show();
  QApplication::setActiveWindow(frame->window());
  QTest::keyClick(frame->window(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  auto menuProbeRuns =
      reinterpret_cast<int (*)()>(viewer_test::MappedPluginSymbol(menuProbe, "MenuProbeRunCount"));
  ASSERT_TRUE(menuProbeRuns) << "the plug-in host loads the menu probe";
  EXPECT_EQ(menuProbeRuns(), 1);

  // A plug-in of the older interface opens a document through the older
  // entry with its own title, and registers a selection server through the
  // older entry that only tells the user it is not implemented.
  {
    auto open = reinterpret_cast<void* (*)(DUPathName, DUFileSys)>(
        viewer_test::MappedPluginSymbol(compatProbe, "CompatProbeOpen"));
    auto registerServer = reinterpret_cast<DUBool (*)()>(
        viewer_test::MappedPluginSymbol(compatProbe, "CompatProbeRegisterServer"));
    ASSERT_TRUE(open && registerServer) << "the plug-in host loads the older plug-in";
    QTemporaryDir files;
    const std::string file = files.filePath("plain.pdf").toStdString();
    tessarin::test::makePdf(file, 1);
    DUFileSys fileSys = DUGetDefaultFileSys();
    DUPathName path = DUPathFromPlatformPath(file.c_str());
    EXPECT_NE(open(path, fileSys), nullptr);
    DUFileSysReleasePath(fileSys, path);
    QCoreApplication::processEvents();
    QStringList titles;
    for (const YSTabButton* tab : frame->window()->findChildren<YSTabButton*>())
      titles.append(tab->title());
    EXPECT_TRUE(titles.contains(QStringLiteral("Caf\u00e9"))) << titles.join(',').toStdString();
    viewer_test::ScriptedAlerts alerts;
    EXPECT_EQ(registerServer(), 1);
    EXPECT_EQ(alerts.shown.size(), 1u);
    YSDocumentController::shared().closeAll();
  }

  AppDelegate delegate;
  delegate.applicationDidFinishLaunching();
  AppDelegate().applicationDidFinishLaunching();
  EXPECT_EQ(YSWithoutMnemonic(appMenu->title()), QStringLiteral("Tessarin"));
  delete frame->window();
  auto updateState = reinterpret_cast<UpdateProbeGetStateProc>(
      viewer_test::MappedPluginSymbol(updateProbe, "UpdateProbeGetState"));
  ASSERT_TRUE(updateState) << "the plug-in host loads the bundle";
  EXPECT_EQ(updateState()->loads, 1);
  EXPECT_EQ(updateState()->calls, 1);
  EXPECT_EQ(updateState()->lastArgument, 0);

  gSteps.clear();
  delegate.applicationWillTerminate();
  const QStringList shutDown{"DestroyTextFloatingMgr",
                             "DestroyImageFloatingMgr",
                             "DestroyToolTip",
                             "DVSavePrefs",
                             "DVSaveAlertPref",
                             "SaveRecentLists",
                             "UnloadPlugins",
                             "HFTUnInit",
                             "FolvaneFini"};
  EXPECT_EQ(gSteps, shutDown);
  // Unloaded, the probe took its menu out of the viewer menu bar.
  EXPECT_EQ(DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "MenuProbe:Run"), nullptr);
  EXPECT_EQ(updateState()->unloads, 1);
  EXPECT_EQ(gEngineFins, 1);
  // The settings reached disk.
  EXPECT_TRUE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                            "/Tessarin.json"));

  AppSetStepObserver({});
  AppSetEngineProcs(nullptr, nullptr);
  AppSetPluginsFolder(QString());
}

TEST(AppLifecycle, StartsAndEndsInOrderAndChecksForUpdatesOnce)
{
  // A fork of this process would carry its start-up and its threads along:
  // the child starts the program afresh and runs only this test.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        startUpAndShutDown();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

// Sets an environment variable for its lifetime.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const QString& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
  {
    qputenv(name, value.toUtf8());
  }
  ~ScopedEnv()
  {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

QStringList gOfferedFolders;

// Judges the offered folder as the engine does: made when missing, refused
// when it is a link or not the user's alone.
int32_t judgingEngineInit(const char*, const char*, const char* temp)
{
  gOfferedFolders.append(QString::fromUtf8(temp));
  struct stat st {};
  if (::lstat(temp, &st) != 0)
    return ::mkdir(temp, 0700) == 0 ? 0 : 1;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && !(st.st_mode & 077) ? 0 : 1;
}

TEST(AppLifecycle, TheEnginesTemporaryFolderIsTheUsersOwnAndNeverBlockedByOthers)
{
  QTemporaryDir root;
  const QString runtime = root.filePath("runtime"), cache = root.filePath("cache");
  const QString tmp = root.filePath("tmp"), elsewhere = root.filePath("elsewhere");
  for (const QString& folder : {runtime, tmp, elsewhere})
    ASSERT_TRUE(QDir().mkpath(folder));
  ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime), cacheEnv("XDG_CACHE_HOME", cache);
  ScopedEnv tmpEnv("TMPDIR", tmp);
  AppSetEngineProcs(&judgingEngineInit, &engineFin);

  // The runtime folder first.
  gOfferedFolders.clear();
  EXPECT_TRUE(FolvaneInit());
  EXPECT_EQ(gOfferedFolders, QStringList{runtime + "/Tessarin"});

  // Names taken by someone else (links here): the cache folder, then a
  // fresh folder of the user's; the start goes on.
  ASSERT_TRUE(QDir(runtime + "/Tessarin").removeRecursively());
  ASSERT_TRUE(QFile::link(elsewhere, runtime + "/Tessarin"));
  ASSERT_TRUE(QFile::link(elsewhere, cache + "/Tessarin"));
  ASSERT_TRUE(QFile::link(elsewhere, tmp + QStringLiteral("/Tessarin-%1").arg(::getuid())));
  gOfferedFolders.clear();
  EXPECT_TRUE(FolvaneInit());
  ASSERT_EQ(gOfferedFolders.size(), 3);
  EXPECT_EQ(gOfferedFolders.mid(0, 2), (QStringList{runtime + "/Tessarin", cache + "/Tessarin"}));
  const QFileInfo fresh(gOfferedFolders[2]);
  EXPECT_EQ(fresh.absolutePath(), QFileInfo(tmp).canonicalFilePath());
  EXPECT_TRUE(fresh.fileName().startsWith(QStringLiteral("Tessarin-%1-").arg(::getuid())));
  EXPECT_TRUE(fresh.isDir() && !fresh.isSymLink());
  AppSetEngineProcs(nullptr, nullptr);
}

// The program where no private temporary folder can be made (every place
// lies under a regular file) ends with a message and a non-zero exit, and
// writes no settings.
TEST(AppLifecycle, EngineFailureEndsTheProgram)
{
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString config = root.filePath("config");
  ASSERT_TRUE(QDir().mkpath(config));
  const QString file = root.filePath("file");
  ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", file + "/tmp");
  env.insert("XDG_CONFIG_HOME", config);
  env.insert("XDG_RUNTIME_DIR", file + "/runtime");
  env.insert("XDG_CACHE_HOME", file + "/cache");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(env);
  program.start(TESSARIN_PROGRAM, {});
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(program.exitCode(), 0);
  EXPECT_TRUE(program.readAllStandardError().contains("could not start"));
  QDirIterator written(config, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  EXPECT_FALSE(written.hasNext()) << written.next().toStdString();
}

TEST(AppLifecycle, RecentDocumentCountIsHeldToZeroToFifty)
{
  const struct {
    int32_t preference;
    int32_t count;
  } cases[] = {{80, 50}, {-3, 0}, {10, 10}, {50, 50}, {0, 0}};
  const int32_t saved = YSDVPrefs::shared().nMaxRecentFileCount;
  for (const auto& c : cases) {
    YSDVPrefs::shared().nMaxRecentFileCount = c.preference;
    EXPECT_EQ(YSRecentFilesController::shared().maximumRecentDocumentCount(), c.count)
        << "preference " << c.preference;
  }
  YSDVPrefs::shared().nMaxRecentFileCount = saved;
}

} // namespace
