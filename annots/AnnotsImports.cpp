/*
 * Fills gAnn, the set of function pointers the bundle calls through, from tables looked up by name
 * and version. The import lists are expanded into one lookup per function, and the result is
 * published as a whole.
 */
#include "AnnotsImports.h"

#include "HFT/QuorelViewEntries.h"
#include "HFT/ZodeDivaEntries.h"

#include <cstring>

AnnotsImports gAnn;

namespace {

// The viewer's entry numbers by name.
namespace zodediva {
// Turns a list entry into an enumerator, so that a viewer function's name stands for its number.
// The lists take three macros, and all three get this one.
#define ANNOTS_NUMBER(n, name) name = n,
enum : uint32_t { ZODEDIVA_ENTRIES(ANNOTS_NUMBER, ANNOTS_NUMBER, ANNOTS_NUMBER) };
} // namespace zodediva
namespace quorelview {
enum : uint32_t { QUORELVIEW_ENTRIES(ANNOTS_NUMBER, ANNOTS_NUMBER, ANNOTS_NUMBER) };
#undef ANNOTS_NUMBER
} // namespace quorelview

constexpr uint32_t kEngineVersion = 0x90000;
constexpr uint32_t kCoreVersion = 0x50000;

uint32_t versionOf(const char* table)
{
  return std::strcmp(table, "Core") == 0 ? kCoreVersion : kEngineVersion;
}

const char* tableOf(const char* list)
{
  return std::strcmp(list, "zodediva") == 0 ? "ZodeDiva" : "QuorelView";
}

} // namespace

bool AnnotsImportFromTables(AnnotsGetTable getTable)
{
  // Collected apart from gAnn, so a failed import leaves gAnn untouched.
  AnnotsImports filled;
  bool complete = true;
  auto take = [&](const char* table, uint32_t version, uint32_t selector) -> void* {
    HFT hft = getTable(table, version);
    void* proc = hft ? hft[selector] : nullptr;
    // Once false it stays false, though the remaining entries are still looked up.
    complete = complete && proc;
    return proc;
  };
#define ANNOTS_TAKE_ENGINE(table, selector, name)                                                  \
  filled.name = reinterpret_cast<decltype(&::name)>(take(table, versionOf(table), selector));
#define ANNOTS_TAKE_VIEWER(ns, name)                                                               \
  filled.name = reinterpret_cast<decltype(&::name)>(take(tableOf(#ns), kEngineVersion, ns::name));
  ANNOTS_ENGINE_IMPORTS(ANNOTS_TAKE_ENGINE)
  ANNOTS_VIEWER_IMPORTS(ANNOTS_TAKE_VIEWER)
#undef ANNOTS_TAKE_ENGINE
#undef ANNOTS_TAKE_VIEWER
  if (complete)
    gAnn = filled;
  return complete;
}
