// Start-up and shut-down order, the update check after launch, and a
// program that cannot start its engine.
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "AppInit/YSRecentFilesController.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/YSDVPrefs.h"
#include "Dialog/YSPasswordPrompt.h"
#include "HFT/HFTEntryDef.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "UIFrame/YSFrameController.h"
#include "common/TestEnv.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QApplication>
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

#include <dlfcn.h>
#include <gtest/gtest.h>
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

template <class T> T probeSymbol(void* handle, const char* name)
{
  return reinterpret_cast<T>(::dlsym(handle, name));
}

TEST(AppLifecycle, StartsAndEndsInOrderAndChecksForUpdatesOnce)
{
  void* probe = ::dlopen(UPDATE_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(probe, nullptr) << ::dlerror();
  ASSERT_EQ(probeSymbol<int (*)()>(probe, "UpdateProbeRegister")(), 1);

  // The plug-ins folder holds the menu probe only.
  QTemporaryDir plugins;
  const QString menuProbe = plugins.filePath(QStringLiteral("MenuProbe.ynokplugin/MenuProbe.so"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(menuProbe).path()));
  ASSERT_TRUE(QFile::copy(QStringLiteral(MENU_PROBE_PATH), menuProbe));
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
  EXPECT_EQ(viewer[209], reinterpret_cast<void*>(&DlgCryptGetPassword));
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
  void* menuProbeHandle = ::dlopen(menuProbe.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(menuProbeHandle, nullptr) << ::dlerror();
  EXPECT_EQ(probeSymbol<int (*)()>(menuProbeHandle, "MenuProbeRunCount")(), 1);
  ::dlclose(menuProbeHandle);

  AppDelegate delegate;
  delegate.applicationDidFinishLaunching();
  AppDelegate().applicationDidFinishLaunching();
  EXPECT_EQ(appMenu->title(), QStringLiteral("Tessarin"));
  delete frame->window();
  EXPECT_EQ(probeSymbol<int (*)()>(probe, "UpdateProbeCallCount")(), 1);
  EXPECT_EQ(probeSymbol<int (*)()>(probe, "UpdateProbeLastArgument")(), 0);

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
  EXPECT_EQ(gEngineFins, 1);
  // The settings reached disk.
  EXPECT_TRUE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                            "/Tessarin.json"));

  AppSetStepObserver({});
  AppSetEngineProcs(nullptr, nullptr);
  AppSetPluginsFolder(QString());
}

// The program with a temporary folder the engine refuses (a link in place
// of its private folder) ends with a message and a non-zero exit, and
// writes no settings.
TEST(AppLifecycle, EngineFailureEndsTheProgram)
{
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString tmp = root.filePath("tmp");
  const QString config = root.filePath("config");
  const QString runtime = root.filePath("runtime");
  for (const QString& folder : {tmp, config, runtime, root.filePath("elsewhere")})
    ASSERT_TRUE(QDir().mkpath(folder));
  QFile::setPermissions(runtime,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_TRUE(QFile::link(root.filePath("elsewhere"),
                          tmp + QStringLiteral("/Tessarin-%1").arg(::getuid())));

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", tmp);
  env.insert("XDG_CONFIG_HOME", config);
  env.insert("XDG_RUNTIME_DIR", runtime);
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
