// The script engine served from its core library for the benchmarks: the
// engine's and the viewer's imports, its table installed as the viewer's
// script table and the built-in classes registered.
#pragma once

#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVOutsideTables.h"
#include "EScriptEngine.h"
#include "EScriptRuntime.h"
#include "EScriptTable.h"
#include "JavaScript/ESHFT.h"
#include "JavaScript/JSInit.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <array>
#include <string>

namespace bench_script {

inline DUText textFromUtf8(const char* bytes, int32_t length)
{
  return DUTextFromSizedEncoded(bytes, length, 2);
}

inline const char* textGetUtf8(DUText text)
{
  return DUTextGetEncoded(text, 2);
}

// table must outlive the engine's use; EScriptRuntime::shared().reset()
// ends it.
inline const ESHFTView* start(std::array<void*, kESHFTCount>& table)
{
  EScriptImports imports;
  imports.atomFromString = &DUAtomFromString;
  imports.atomGetString = &DUAtomGetString;
  imports.textFromUtf8 = &textFromUtf8;
  imports.textGetUtf8 = &textGetUtf8;
  imports.prefBool = &DVAppGetPrefBool;
  imports.prefInt = &DVAppGetPrefInt;
  EScriptRuntime::shared().setImports(imports);
  EScriptFillTable(table.data());
  gESHFT = table.data();
  InitBuildinJS();
  return ESHFTGetView(gESHFT);
}

// Owned: close with DDDocClose.
inline DDDoc openDoc(const std::string& path)
{
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  DDDoc doc = DDDocOpen(p, nullptr, nullptr, 0);
  DUFileSysReleasePath(nullptr, p);
  return doc;
}

} // namespace bench_script
