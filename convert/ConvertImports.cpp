/*
 * Looks up the engine and viewer functions by table and selector and collects them in one shared
 * set of pointers.
 */
#include "ConvertImports.h"

#include <cstring>

ConvertImports gConv;

namespace {

constexpr uint32_t kEngineVersion = 0x90000;

} // namespace

bool ConvertImportFromTables(ConvertGetTable getTable)
{
  ConvertImports filled;
  bool complete = true;
  auto take = [&](const char* table, uint32_t selector) -> void* {
    HFT hft = getTable(table, kEngineVersion);
    void* proc = hft ? hft[selector] : nullptr;
    // One missing entry makes the result false, even if later ones are found.
    complete = complete && proc;
    return proc;
  };
#define CONVERT_TAKE(table, selector, name)                                                        \
  filled.name = reinterpret_cast<decltype(&::name)>(take(table, selector));
  CONVERT_ENGINE_IMPORTS(CONVERT_TAKE)
#undef CONVERT_TAKE
  filled.DVAppRegisterFromPDFHandler =
      reinterpret_cast<ConvertRegisterFromPDF>(take("ZodeDiva", kConvertRegisterFromPDFEntry));
  // A failed import leaves gConv as it was.
  if (complete)
    gConv = filled;
  return complete;
}
