// What find needs of the engine: the word lists of a document's pages and
// a context for the searching thread. The plug-in fills it from the host's
// tables; tests and the benchmark fill it from the engine directly.
#pragma once

#include "FindText.h"

#include <folvane/types.h>

#include <cstdint>

struct FindEngineProcs {
  void (*threadBegin)(void* threadId) = nullptr;
  void (*threadEnd)(void* threadId) = nullptr;
  int32_t (*numPages)(DDDoc doc) = nullptr;
  // Owned: release with destroyFinder.
  DDWordFinder (*createFinder)(DDDoc doc, int32_t algVersion, int32_t flags,
                               const void* config) = nullptr;
  void (*destroyFinder)(DDWordFinder finder) = nullptr;
  int32_t (*acquireWords)(DDWordFinder finder, int32_t page, void* reserved, DDWord** words,
                          void* reserved2, void* reserved3, int32_t* count) = nullptr;
  void (*releaseWords)(DDWordFinder finder, int32_t page) = nullptr;
  uint8_t (*wordLength)(DDWord word) = nullptr;
  void (*wordString)(DDWord word, char* buffer, int32_t size) = nullptr;
  void (*wordCharTypes)(DDWord word, uint8_t* buffer, int32_t size) = nullptr;
  uint16_t (*wordAttr)(DDWord word) = nullptr;
};

// Fills text with the page's visible words (the words selection and copy
// use). False, with text cleared, when the engine cannot read the page.
bool FindReadPage(const FindEngineProcs& engine, DDWordFinder finder, int32_t page,
                  FindPageText& text);
