// The PlugIn class and the placeholder classes in the real engine.
#include "DVAPI/YSGlobalData.h"
#include "HFT/HFTInit.h"
#include "JavaScript/JSInit.h"
#include "Plugin/DVExtension.h"
#include "ProbeLoading.h"
#include "ScriptTestSupport.h"

#include <QTemporaryDir>

namespace {

using script_test::RealEngine;

class ScriptClasses : public RealEngine {
protected:
  void SetUp() override
  {
    RealEngine::SetUp();
    InitBuildinJS();
  }

  void make(const char* cls, const char* global, const void* privateData = nullptr)
  {
    es->createObject(nullptr, DUAtomFromString(cls), global, 0, privateData);
  }
};

TEST_F(ScriptClasses, PrintParamsAnswerTheirConstantsAndIgnoreTheRest)
{
  make("printParams", "pp");
  EXPECT_EQ(run("pp.constants.handling.booklet"), "7");
  EXPECT_EQ(run("pp.constants.subsets.even"), "-5");
  EXPECT_EQ(run("pp.constants.duplexTypes.DuplexFlipShortEdge"), "3");
  EXPECT_EQ(run("Object.keys(pp.constants).length + ' ' + Object.keys(pp.constants)[14]"),
            "15 duplexTypes");
  // A new object on every read.
  EXPECT_EQ(run("pp.constants === pp.constants"), "false");
  EXPECT_EQ(run("pp.bitmapDPI = 300; pp.bitmapDPI"), "undefined");
  // The constants read the same from a document's engine.
  auto* doc = reinterpret_cast<DDDoc>(0x5000);
  es->createObject(EScriptRuntime::shared().engineFor(doc)->context(),
                   DUAtomFromString("printParams"), "pp", 0, nullptr);
  EXPECT_EQ(run("pp.constants.flagValues.emitCJKTTasT2", doc), "134217728");
}

TEST_F(ScriptClasses, PlaceholderMembersSucceedWithoutAResult)
{
  make("monitors", "m");
  make("playerInfo", "player");
  make("AlternatePresentations", "presentations");
  EXPECT_EQ(run("[m.primary(), m.bestFit(1, 2, 3), m.rect, player.canPlay(1, 2), player.name,"
                " presentations.start(), presentations.active].join('|')"),
            "||||||");
  EXPECT_EQ(run("typeof m.widest + typeof player.honors + typeof presentations.stop"),
            "functionfunctionfunction");
}

TEST_F(ScriptClasses, APlugInObjectDescribesALoadedPlugIn)
{
  // The probe needs the viewer's table to load.
  YSGlobalData::destroySharedForTesting();
  HFTInit();
  QTemporaryDir dir;
  void* handle = probe_test::LoadProbePlugin(dir, QStringLiteral("probe"));
  ASSERT_NE(handle, nullptr);
  ::dlclose(handle);
  // Loading looked up the script table again; serve the real one.
  gESHFT = table();
  _t_DVExtensionInfo* info = DVExtensionAcquireInfo(0);
  ASSERT_NE(info, nullptr);
  char* diPath = DUFileSysDIPathFromPath(nullptr, info->path, nullptr);
  const QString expectedPath = QString::fromUtf8(diPath);
  DUfree(diPath);
  make("PlugIn", "plug", info);
  EXPECT_EQ(run("[plug.loaded, plug.certified, plug.version, plug.name].join()"),
            "true,false,0,probe");
  EXPECT_EQ(run("plug.path"), expectedPath);
  EXPECT_TRUE(expectedPath.endsWith(QStringLiteral("/probe.ynokplugin")));
  EXPECT_EQ(run("plug.version = 3; plug.version"), "0");
  // The engine going finalizes the object, which releases the record.
  EScriptRuntime::shared().reset();
  UnloadPlugins();
  HFTUnInit();
  YSGlobalData::destroySharedForTesting();
}

} // namespace
