// The plug-in host with the probe plug-ins copied into a temporary
// plug-ins folder: hand-shake, table requests, replaced entries, failures
// in the second pass, the information records and which bundles load.
#include "DocApiFakes.h"
#include "ViewerTestSupport.h"

#include "Common/StringConv.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVOutsideTables.h"
#include "DVAPI/DVRoutedCalls.h"
#include "HFT/HFTInit.h"
#include "Plugin/DVExtension.h"
#include "Plugin/PluginHost.h"
#include "probe/ProbeState.h"

#include <folvane/folvane.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace viewer_test;

namespace {

class PluginHost : public testing::Test {
protected:
  void SetUp() override
  {
    HFTInit();
    root = dir.filePath(QStringLiteral("plug_ins"));
    QDir().mkpath(root);
  }
  void TearDown() override
  {
    UnloadPlugins();
    HFTUnInit();
  }

  // Copies the built probe <name> to <root>/<at>/<bundle>/<library>.
  QString install(const char* name, const QString& at = QString(), QString bundle = QString(),
                  QString library = QString())
  {
    return InstallTestPlugin(root, name, at, std::move(bundle), std::move(library));
  }

  // The state of the copy the host mapped; null when it was never mapped.
  static const ProbeState* state(const QString& library)
  {
    auto get = reinterpret_cast<ProbeGetStateProc>(MappedPluginSymbol(library, "ProbeGetState"));
    return get ? get() : nullptr;
  }

  QTemporaryDir dir;
  QString root;
};

TEST_F(PluginHost, ProbeGetsTheViewerTableAndItsSaveReplacementWins)
{
  const QString library = install("probe", QStringLiteral("deep/er"));
  FakeDocModel model;
  LoadPluginsFromFolder(root);

  const ProbeState* probe = state(library);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->hostVersion, 0x20000u);
  EXPECT_EQ(probe->mainDataSize, 24u);
  EXPECT_EQ(QString::fromUtf8(probe->bundlePath), QFileInfo(library).canonicalPath());
  EXPECT_EQ(probe->setupInterfaceVersion, 0x20000u);
  EXPECT_EQ(probe->extensionID, gExtensionID);
  EXPECT_EQ(probe->coreHFT, static_cast<void*>(GetCoreHFT(nullptr)));
  EXPECT_TRUE(probe->viewerTableRefusedAbove);
  EXPECT_TRUE(probe->viewerTableFound);
  EXPECT_EQ(probe->exportCalls, 1);
  EXPECT_EQ(probe->importCalls, 1);
  EXPECT_EQ(probe->initCalls, 1);
  // Entries called by number during Init.
  EXPECT_EQ(probe->numDocsSeenInInit, 0);
  EXPECT_EQ(probe->numPlugInsSeenInInit, 1);

  ASSERT_EQ(ExtensionGetNumPlugIns(), 1);
  EXPECT_EQ(DVExtensionAcquireInfo(-1), nullptr);
  EXPECT_EQ(DVExtensionAcquireInfo(1), nullptr);
  DVExtensionReleaseInfo(nullptr);
  _t_DVExtensionInfo* info = DVExtensionAcquireInfo(0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, DUAtomFromString("probe"));
  EXPECT_EQ(info->loaded, 1);
  EXPECT_EQ(info->certified, 0);
  EXPECT_EQ(info->version, 0);
  EXPECT_EQ(NSStringFromASPath(nullptr, info->path), QFileInfo(library).canonicalPath());
  DVExtensionReleaseInfo(info);

  // The application's save goes to the probe's replacement of entry 210.
  DVDoc doc = model.make(QStringLiteral("/saved.pdf"));
  model.doc(doc).saveable = true;
  DVDocSave(doc);
  EXPECT_EQ(probe->saveCalls, 1);
  EXPECT_EQ(probe->lastSavedDoc, static_cast<void*>(doc));
  EXPECT_EQ(model.doc(doc).saves, 0);

  UnloadPlugins();
  EXPECT_EQ(probe->unloadCalls, 1);
  EXPECT_EQ(ExtensionGetNumPlugIns(), 0);
}

TEST_F(PluginHost, OnlyAFailedInitUnloadsAndCodeStaysMapped)
{
  const QString initFails = install("probe_init_fails");
  const QString importFails = install("probe_import_fails");
  const QString loads = install("probe");
  LoadPluginsFromFolder(root);

  const ProbeState* init = state(initFails);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->initCalls, 1);
  EXPECT_EQ(init->unloadCalls, 1);

  // A failed import drops the plug-in without its unload procedure; the
  // table it exported is still served from its mapped code.
  const ProbeState* import = state(importFails);
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(import->exportCalls, 1);
  EXPECT_EQ(import->importCalls, 1);
  EXPECT_EQ(import->initCalls, 0);
  EXPECT_EQ(import->unloadCalls, 0);
  EXPECT_NE(DUGetHFTByNameAndVersion(DUAtomFromString("Probe:probe_import_fails"), 1), nullptr);
  reinterpret_cast<ProbeDestroyServedProc>(MappedPluginSymbol(importFails, "ProbeDestroyServed"))();

  ASSERT_EQ(ExtensionGetNumPlugIns(), 1);
  _t_DVExtensionInfo* info = DVExtensionAcquireInfo(0);
  EXPECT_EQ(info->name, DUAtomFromString("probe"));
  DVExtensionReleaseInfo(info);

  UnloadPlugins();
  EXPECT_EQ(init->unloadCalls, 1);
  EXPECT_EQ(import->unloadCalls, 0);
  EXPECT_EQ(state(loads)->unloadCalls, 1);
}

TEST_F(PluginHost, OnlyBundlesOfThePluginsFolderLoad)
{
  // Letter case differs: skipped.
  const QString wrongCase =
      install("probe", QStringLiteral("a"), QStringLiteral("probe.YNOKPLUGIN"));
  // Group-writable library: skipped.
  const QString writable = install("probe", QStringLiteral("b"));
  ::chmod(writable.toUtf8().constData(), 0775);
  // A link to a library outside the folder: skipped.
  QTemporaryDir outside;
  const QString outsideLibrary = outside.filePath(QStringLiteral("probe.so"));
  QFile::copy(QStringLiteral(PROBE_PLUGINS_DIR "/probe.ynokplugin/probe.so"), outsideLibrary);
  QDir().mkpath(root + QStringLiteral("/c/probe.ynokplugin"));
  QFile::link(outsideLibrary, root + QStringLiteral("/c/probe.ynokplugin/probe.so"));
  // Inside another bundle's folder: loaded.
  const QString nested = install("probe", QStringLiteral("d/outer.ynokplugin/inner"));
  // A folder on the way that others may write to: skipped.
  const QString groupFolder = install("probe", QStringLiteral("e/shared"));
  ::chmod(root.toUtf8() + "/e/shared", 0775);
  const QString otherBundle = install("probe", QStringLiteral("f"));
  ::chmod(root.toUtf8() + "/f/probe.ynokplugin", 0757);
  // Another user's library (only root can make one here): skipped.
  QString foreign;
  if (::geteuid() == 0) {
    foreign = install("probe", QStringLiteral("g"));
    ASSERT_EQ(::chown(foreign.toUtf8().constData(), 65534, 65534), 0);
  }

  LoadPluginsFromFolder(root);
  EXPECT_EQ(ExtensionGetNumPlugIns(), 1);
  EXPECT_EQ(state(wrongCase), nullptr);
  EXPECT_EQ(state(writable), nullptr);
  EXPECT_EQ(state(outsideLibrary), nullptr);
  EXPECT_EQ(state(groupFolder), nullptr);
  EXPECT_EQ(state(otherBundle), nullptr);
  if (!foreign.isEmpty()) {
    EXPECT_EQ(state(foreign), nullptr);
  }
  ASSERT_NE(state(nested), nullptr);
  EXPECT_EQ(state(nested)->initCalls, 1);
}

TEST_F(PluginHost, AMissingFolderLoadsNothing)
{
  LoadPluginsFromFolder(dir.filePath(QStringLiteral("absent")));
  EXPECT_EQ(ExtensionGetNumPlugIns(), 0);
  EXPECT_EQ(gESHFT, nullptr);
  EXPECT_EQ(gDocuFormHFT, nullptr);
  EXPECT_FALSE(InitSpecialPlugin(0));
}

} // namespace
