// What the script engine needs of the engine and the viewer that host it:
// atoms, texts and two preferences. The plug-in's entry fills it from the
// host's tables; tests fill it from the engine directly.
#pragma once

#include <folvane/types.h>

#include <cstdint>

struct EScriptImports {
  DUAtom (*atomFromString)(const char* name) = nullptr;
  const char* (*atomGetString)(DUAtom atom) = nullptr;
  // Owned: the host's text destroy releases it.
  DUText (*textFromUtf8)(const char* bytes, int32_t length) = nullptr;
  // Borrowed until the text changes.
  const char* (*textGetUtf8)(DUText text) = nullptr;
  void (*textDestroy)(DUText text) = nullptr;
  DUBool (*prefBool)(const char* section, const char* key, DUBool defaultValue) = nullptr;
  int32_t (*prefInt)(const char* section, const char* key, int32_t defaultValue) = nullptr;
};
