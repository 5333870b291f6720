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
#include <vector>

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

  // The event (type, name) of doc for the length of a scope.
  class ScopedEvent {
  public:
    ScopedEvent(DDDoc doc, const char* type, const char* name) : doc_(doc)
    {
      event_.size = sizeof event_;
      event_.type = DUTextFromEncoded(type, 2);
      event_.name = DUTextFromEncoded(name, 2);
      JSEngine()->beginEvent(doc_, &event_);
    }
    ~ScopedEvent()
    {
      JSEngine()->endEvent(doc_);
      DUTextDestroy(event_.type);
      DUTextDestroy(event_.name);
    }
    ScopedEvent(const ScopedEvent&) = delete;
    ScopedEvent& operator=(const ScopedEvent&) = delete;

  private:
    DDDoc doc_;
    ESEventRec event_{};
  };

  // Runs script inside the event (type, name) of doc, as the console does.
  std::string runIn(DDDoc doc, const char* type, const char* name, const char* script)
  {
    const ScopedEvent event(doc, type, name);
    return run(doc, script);
  }
  std::string console(DDDoc doc, const char* script)
  {
    return runIn(doc, "Console", "Exec", script);
  }

  // Calls a method's procedure straight, as the script engine would, in the
  // event (type, name) of doc, with the arguments a script literal lists;
  // answers whether it succeeded (a script sees no difference when no value
  // is set).
  bool callIn(DDDoc doc, const char* type, const char* name, ESMethodProc proc, const char* args)
  {
    const ESHFTView* es = JSEngine();
    const ScopedEvent event(doc, type, name);
    const std::string script = std::string("[this") + (*args ? ", " : "") + args + "]";
    ESValue list = 0;
    if (!es->runScript(doc, script.c_str(), &list))
      return false;
    ESContext cx = es->globalContext(nullptr);
    const ESObject array = es->valueToObject(cx, list);
    int32_t n = 0;
    es->arrayLength(cx, array, &n);
    std::vector<ESValue> values(size_t(n), 0);
    for (int32_t i = 0; i < n; ++i)
      es->arrayElement(cx, array, i, &values[size_t(i)]);
    ESValue result = 0;
    return proc(cx, es->valueToObject(cx, values[0]), n - 1, values.data() + 1, &result) != 0;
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
