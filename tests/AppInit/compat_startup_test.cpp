// An older plug-in loaded by the real start-up reaches the application
// through the older entries of the viewer table.
#include "AppInit/AppInit.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "UIFrame/YSFrameController.h"
#include "UITabbar/YSTabButton.h"
#include "ViewerTestSupport.h"

#include <folvane/du.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int32_t keepRunningEngine(const char* resources, const char* reserved, const char* temp)
{
  // The suite's engine is running already; the engine answers -1.
  return CoreLibInitMac(resources, reserved, temp);
}

// AppFini at the end of the test would otherwise stop the engine that the rest of the suite
// shares.
void leaveEngineRunning() {}

TEST(CompatStartUp, AnOlderPlugInOpensATitledDocumentAndRegistersAServer)
{
  QTemporaryDir plugins;
  const QString probe = viewer_test::InstallTestPlugin(plugins.path(), "CompatProbe");
  // The folder and the engine functions must be set before AppInit, which loads the plug-ins and
  // starts the engine.
  AppSetPluginsFolder(plugins.path());
  AppSetEngineProcs(&keepRunningEngine, &leaveEngineRunning);
  ASSERT_TRUE(AppInit());
  viewer_test::ScriptedAlerts alerts;

  YSFrameController* frame = YSFrameController::create();
  frame->showWindow();
  QTemporaryDir dir;
  const std::string file = dir.filePath("plain.pdf").toStdString();
  tessarin::test::makePdf(file, 1);

  // The probe's functions are found by name in the loaded library. The casts are unchecked and
  // have to match the signatures the probe exports.
  auto open = reinterpret_cast<void* (*)(DUPathName, DUFileSys)>(
      viewer_test::MappedPluginSymbol(probe, "CompatProbeOpen"));
  auto registerServer = reinterpret_cast<DUBool (*)()>(
      viewer_test::MappedPluginSymbol(probe, "CompatProbeRegisterServer"));
  ASSERT_TRUE(open && registerServer) << "the start-up loads the probe";
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  EXPECT_NE(open(path, fileSys), nullptr);
  DUFileSysReleasePath(fileSys, path);
  QCoreApplication::processEvents();
  QStringList titles;
  for (const YSTabButton* tab : frame->window()->findChildren<YSTabButton*>())
    titles.append(tab->title());
  EXPECT_TRUE(titles.contains(QStringLiteral("Caf\u00e9"))) << titles.join(',').toStdString();

  // Drops alerts from opening the document, so that the one counted below comes from registering
  // the server.
  alerts.shown.clear();
  EXPECT_EQ(registerServer(), 1);
  EXPECT_EQ(alerts.shown.size(), 1u);

  // Taken down from the inside out: documents, window, objects waiting for deletion, then the
  // application.
  YSDocumentController::shared().closeAll();
  delete frame->window();
  // No event loop is running here, so objects given to deleteLater are deleted by hand while the
  // application is still up.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  AppFini();
  // Both settings outlast AppFini and are cleared for the tests that follow in this process.
  AppSetEngineProcs(nullptr, nullptr);
  AppSetPluginsFolder(QString());
}

} // namespace
