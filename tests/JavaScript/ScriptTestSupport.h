// The real script engine served from its core library: imports taken from
// the engine and the viewer directly, the table installed as the viewer's
// script engine table for the test and every engine dropped after it.
#pragma once

#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVOutsideTables.h"
#include "EScriptEngine.h"
#include "EScriptRuntime.h"
#include "EScriptTable.h"
#include "JavaScript/ESHFT.h"

#include <folvane/du.h>

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <array>

namespace script_test {

inline DUText textFromUtf8(const char* bytes, int32_t length)
{
  return DUTextFromSizedEncoded(bytes, length, 2);
}

inline const char* textGetUtf8(DUText text)
{
  return DUTextGetEncoded(text, 2);
}

class RealEngine : public testing::Test {
protected:
  void SetUp() override
  {
    EScriptImports imports;
    imports.atomFromString = &DUAtomFromString;
    imports.atomGetString = &DUAtomGetString;
    imports.textFromUtf8 = &textFromUtf8;
    imports.textGetUtf8 = &textGetUtf8;
    imports.prefBool = &DVAppGetPrefBool;
    imports.prefInt = &DVAppGetPrefInt;
    EScriptRuntime::shared().setImports(imports);
    EScriptFillTable(table_.data());
    saved_ = gESHFT;
    gESHFT = table_.data();
    es = ESHFTGetView(gESHFT);
  }
  void TearDown() override
  {
    EScriptRuntime::shared().reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gESHFT = saved_;
  }

  // Runs a script and answers its value as text ("error" when it fails).
  QString run(const char* script, DDDoc doc = nullptr)
  {
    ESValue result = 0;
    if (!es->runScript(doc, script, &result))
      return QStringLiteral("error");
    DUText text = es->valueToText(nullptr, result);
    const QString s =
        text ? QString::fromUtf8(DUTextGetEncoded(text, 2)) : QStringLiteral("undefined");
    DUTextDestroy(text);
    return s;
  }

  HFT table() { return table_.data(); }

  const ESHFTView* es = nullptr;

private:
  std::array<void*, kESHFTCount> table_{};
  HFT saved_ = nullptr;
};

} // namespace script_test
