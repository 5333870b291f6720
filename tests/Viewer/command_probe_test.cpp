// A plug-in runs a command and a grouped operation through the served
// tables alone.
#include "DocApiFakes.h"

#include "CommandProbe/CommandProbeState.h"
#include "DVAPI/YSGlobalData.h"
#include "HFT/HFTInit.h"
#include "History/YSDocUndoList.h"
#include "Plugin/PluginHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

TEST(CommandProbe, CommandsAndOperationsThroughTheServedTables)
{
  // The tables are built on fresh shared data, so the count of global commands below covers this
  // run alone.
  YSGlobalData::destroySharedForTesting();
  HFTInit();
  QTemporaryDir dir;
  // The loader is given a folder of bundles, so the built plug-in is copied into one of its own.
  const QString bundle = dir.filePath(QStringLiteral("plug_ins/CommandProbe.ynokplugin"));
  QDir().mkpath(bundle);
  const QString library = bundle + QStringLiteral("/CommandProbe.so");
  ASSERT_TRUE(QFile::copy(
      QStringLiteral(PROBE_PLUGINS_DIR "/CommandProbe.ynokplugin/CommandProbe.so"), library));
  ::chmod(library.toUtf8().constData(), 0755);
  LoadPluginsFromFolder(dir.filePath(QStringLiteral("plug_ins")));

  // RTLD_NOLOAD gives a handle only if the library is already loaded, which proves that the host
  // loaded it. Closing the handle drops this extra reference alone, and the two procedures stay
  // callable until UnloadPlugins.
  void* handle =
      ::dlopen(QFileInfo(library).canonicalFilePath().toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  auto state = reinterpret_cast<CommandProbeGetStateProc>(::dlsym(handle, "CommandProbeGetState"));
  auto run = reinterpret_cast<CommandProbeRunProc>(::dlsym(handle, "CommandProbeRun"));
  ::dlclose(handle);
  ASSERT_TRUE(state && run);
  ASSERT_TRUE(state()->tablesFound);

  viewer_test::FakeDocModel model;
  YSDocUndoList undos;
  // A made-up address, not an opened document; it serves as an identity.
  DDDoc pd = reinterpret_cast<DDDoc>(0x3000);
  DVDoc doc = model.make(QStringLiteral("/probe.pdf"), pd);
  model.doc(doc).undos = &undos;
  run(doc, pd);

  EXPECT_EQ(state()->works, 3);
  EXPECT_EQ(state()->executed, 2);
  EXPECT_EQ(state()->statusAfter, 2);
  EXPECT_TRUE(state()->commandFound);
  // The run leaves no command behind in the global registry.
  EXPECT_EQ(YSGlobalData::shared().globalCommands()->count(), 0u);
  EXPECT_EQ(state()->itemsSeen, 2);
  EXPECT_EQ(state()->performs, 2);
  EXPECT_EQ(state()->movedStart, 7);
  // The undo list is declared after the model and is destroyed before it, so the model must not
  // keep the pointer.
  model.doc(doc).undos = nullptr;
  model.doc(doc).pd = nullptr; // not the engine's: the model must not close it

  // The plug-in goes before the tables it calls through.
  UnloadPlugins();
  HFTUnInit();
  YSGlobalData::destroySharedForTesting();
}

} // namespace
