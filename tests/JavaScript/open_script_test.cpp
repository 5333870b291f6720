// End to end: the script engine plug-in loaded from a plug-ins folder, the
// classes registered at start-up, and documents opened on the real open
// path whose document-level scripts run in the Doc/Open event.
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVOutsideTables.h"
#include "DVAPI/YSGlobalData.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "HFT/HFTInit.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSInit.h"
#include "Plugin/PluginHost.h"
#include "RealDocumentFixture.h"

#include <folvane/du.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gRecorded;

DUBool record(ESContext, ESObject, int32_t, ESValue*, ESValue*)
{
  ESEventRec event{};
  if (!JSEngine()->currentEvent(nullptr, &event) || !event.type || !event.name)
    gRecorded.push_back("no event");
  else
    gRecorded.push_back(std::string(DUTextGetEncoded(event.type, 2)) + "/" +
                        DUTextGetEncoded(event.name, 2));
  return 1;
}

class OpenScripts : public RealDocumentFixture {
protected:
  void SetUp() override
  {
    gRecorded.clear();
    RealDocumentFixture::SetUp();
    YSGlobalData::destroySharedForTesting();
    HFTInit();
    const QString bundle = dir.filePath(QStringLiteral("plug_ins/EScript.ynokplugin"));
    QDir().mkpath(bundle);
    const QString library = bundle + QStringLiteral("/EScript.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ESCRIPT_PLUGIN), library));
    ::chmod(library.toUtf8().constData(), 0755);
    LoadPluginsFromFolder(dir.filePath(QStringLiteral("plug_ins")));
    ASSERT_NE(gESHFT, nullptr);
    InitBuildinJS();
    JSCreateClass("Recorder", 0);
    JSAddMethod("Recorder", "record", 0, &record);
    const ESHFTView* es = JSEngine();
    es->createObject(es->globalContext(nullptr), DUAtomFromString("Recorder"), "recorder",
                     es->globalObject(), nullptr);
  }
  void TearDown() override
  {
    // The documents close while the script engine is still loaded.
    YSDocumentController::shared().closeAll();
    UnloadPlugins();
    HFTUnInit();
    YSGlobalData::destroySharedForTesting();
    RealDocumentFixture::TearDown();
    DVAppRemovePref("JSPrefs");
  }

  // Opens a one-page document whose document-level script is script.
  YSDoc* open(const char* name, const std::string& script)
  {
    tessarin::test::makePdf(dir.filePath(name).toStdString(), {tessarin::test::PageSpec{}},
                            "/Names << /JavaScript << /Names [(a) << /S /JavaScript /JS (" +
                                script + ") >>] >> >>");
    return openFile(QString::fromUtf8(name));
  }
};

TEST_F(OpenScripts, ADocumentScriptCallsARegisteredClassInTheOpenEvent)
{
  ASSERT_NE(open("a.pdf", "recorder.record\\(\\)"), nullptr);
  EXPECT_EQ(gRecorded, std::vector<std::string>{"Doc/Open"});
  // Outside the open event the document's script sees no event.
  ESValue result = 0;
  const ESHFTView* es = JSEngine();
  EXPECT_TRUE(es->runScript(YSDocumentController::shared().document(0)->pdDoc(),
                            "recorder.record(); 1", &result));
  EXPECT_EQ(gRecorded.back(), "no event");
}

TEST_F(OpenScripts, ADocumentWhoseOpenScriptLoopsForeverStaysOpenAndUsable)
{
  DVAppSetPrefInt("JSPrefs", "TimeoutSeconds", 1);
  YSDoc* doc = open("loop.pdf", "while \\(true\\) {}");
  ASSERT_NE(doc, nullptr);
  ESValue result = 0;
  const ESHFTView* es = JSEngine();
  ASSERT_TRUE(es->runScript(doc->pdDoc(), "recorder.record(); 6 * 7", &result));
  int32_t answer = 0;
  EXPECT_TRUE(es->valueToInt(nullptr, result, &answer));
  EXPECT_EQ(answer, 42);
  // Another document opens and runs its script as usual.
  ASSERT_NE(open("b.pdf", "recorder.record\\(\\)"), nullptr);
  EXPECT_EQ(gRecorded, (std::vector<std::string>{"no event", "Doc/Open"}));
}

} // namespace
