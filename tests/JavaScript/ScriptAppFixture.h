// The script engine plug-in loaded from a plug-ins folder into a real frame
// window, its classes registered as at start-up, and documents opened on
// the real open path.
#pragma once

#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVOutsideTables.h"
#include "DVAPI/YSGlobalData.h"
#include "Document/YSDocumentController.h"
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

class ScriptAppFixture : public RealDocumentFixture {
protected:
  void SetUp() override
  {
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

  // Runs script inside the event (type, name) of doc, as the console does.
  std::string runIn(DDDoc doc, const char* type, const char* name, const char* script)
  {
    const ESHFTView* es = JSEngine();
    ESEventRec event{};
    event.size = sizeof event;
    event.type = DUTextFromEncoded(type, 2);
    event.name = DUTextFromEncoded(name, 2);
    es->beginEvent(doc, &event);
    const std::string out = run(doc, script);
    es->endEvent(doc);
    DUTextDestroy(event.type);
    DUTextDestroy(event.name);
    return out;
  }
  std::string console(DDDoc doc, const char* script)
  {
    return runIn(doc, "Console", "Exec", script);
  }

  // Runs script on doc; its value as UTF-8, or "error" when it failed.
  static std::string run(DDDoc doc, const char* script)
  {
    const ESHFTView* es = JSEngine();
    ESValue result = 0;
    if (!es->runScript(doc, script, &result))
      return "error";
    DUText text = es->valueToText(nullptr, result);
    const std::string s = text ? DUTextGetEncoded(text, 2) : "undefined";
    DUTextDestroy(text);
    return s;
  }
};
