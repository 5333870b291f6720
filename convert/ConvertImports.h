// What the conversion services need of the engine and the viewer, taken
// entry by entry from the served tables when the bundle loads. Each import
// has the type of the function it names; tests and the benchmark fill them
// from the engine's functions directly.
#pragma once

#include "DVAPI/DVConversion.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <cstdint>

// Engine imports: X(table, selector, function), the engine's published
// numbers.
#define CONVERT_ENGINE_IMPORTS(X)                                                                  \
  X("AcroSupport", 3, DUfree)                                                                      \
  X("AcroSupport", 11, DUCabNew)                                                                   \
  X("AcroSupport", 14, DUCabGetInt)                                                                \
  X("AcroSupport", 15, DUCabPutInt)                                                                \
  X("AcroSupport", 75, DUFileSysDisplayStringFromPath)                                             \
  X("ASExtra", 2, DUTextFromSizedUnicode)                                                          \
  X("PDModel", 39, DDDocGetNumPages)                                                               \
  X("PDModel", 83, DDDocAcquirePage)                                                               \
  X("PDModel", 84, DDPageRelease)                                                                  \
  X("PDModel", 90, DDPageGetCropBox)                                                               \
  X("PDModel", 94, DDPageGetRotate)                                                                \
  X("PDModel", 115, DDPageDrawContentsToMemoryExV3)                                                \
  X("PDModel", 129, DDDocCreateWordFinderUCS)                                                      \
  X("PDModel", 130, DDWordFinderDestroy)                                                           \
  X("PDModel", 131, DDWordFinderAcquireVisibleWordList)                                            \
  X("PDModel", 133, DDWordFinderReleaseWordList)                                                   \
  X("PDModel", 134, DDWordFinderGetNthWord)                                                        \
  X("PDModel", 136, DDWordGetLengthExcludeSoftHyphen)                                              \
  X("PDModel", 138, DDWordGetStringExcludeSoftHyphen)                                              \
  X("PDModel", 140, DDWordGetAttr)

// The viewer's entry of "ZodeDiva" by number.
constexpr uint32_t kConvertRegisterFromPDFEntry = 297;
using ConvertRegisterFromPDF = void (*)(const _t_DVConversionFromPDFHandler*);

struct ConvertImports {
#define CONVERT_FIELD(table, selector, name) decltype(&::name) name = nullptr;
  CONVERT_ENGINE_IMPORTS(CONVERT_FIELD)
#undef CONVERT_FIELD
  ConvertRegisterFromPDF DVAppRegisterFromPDFHandler = nullptr;
};

// The imports every part of the bundle calls through.
extern ConvertImports gConv;

// Fills gConv from the tables that getTable answers by name and version
// (null when absent); false when a table or an entry is missing.
using ConvertGetTable = HFT (*)(const char* name, uint32_t version);
bool ConvertImportFromTables(ConvertGetTable getTable);
