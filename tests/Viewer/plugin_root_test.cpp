// The plug-ins folder itself is checked like the bundles below it: a folder
// others may change loads nothing, and the user is told which one.
#include "ViewerTestSupport.h"

#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVOutsideTables.h"
#include "HFT/HFTInit.h"
#include "Plugin/DVExtension.h"
#include "Plugin/PluginHost.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace viewer_test;

TEST(PluginRoot, ARootOthersMayChangeLoadsNothingAndIsNamed)
{
  HFTInit();
  QTemporaryDir dir;
  const QString root = dir.filePath(QStringLiteral("plug_ins"));
  QDir().mkpath(root);
  const QString library = InstallTestPlugin(root, "probe");
  // The alert names the canonical path, so the expected text is built from it. The temporary
  // folder may be reached through a symbolic link, and then root and canonical differ.
  const QString canonical = QDir(root).canonicalPath();
  // The modes go from loose to tight: 0777 lets group and others write, 0775 the group, 0755 the
  // owner alone. Just the last is expected to load the single probe; the other two expect no
  // plug-in and one alert.
  for (const mode_t mode : {mode_t(0777), mode_t(0775), mode_t(0755)}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(root.toUtf8().constData(), mode), 0);
    ScriptedAlerts alerts;
    LoadPluginsFromFolder(root);
    const bool safe = mode == 0755;
    EXPECT_EQ(ExtensionGetNumPlugIns(), safe ? 1 : 0);
    EXPECT_EQ(MappedPluginSymbol(library, "ProbeGetState") != nullptr, safe);
    ASSERT_EQ(alerts.shown.size(), safe ? 0u : 1u);
    if (!safe) {
      EXPECT_EQ(alerts.shown[0].message, YSLocalizedFormat("plugins_folder_unsafe", {canonical}));
      EXPECT_TRUE(alerts.shown[0].message.contains(canonical));
    }
    // Unloading in each pass keeps the count of 1 from carrying over into another mode.
    UnloadPlugins();
  }
  HFTUnInit();
}
