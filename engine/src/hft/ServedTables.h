// The engine's own served tables, generated from hft/*.def.
#pragma once

#include <cstddef>
#include <cstdint>

namespace folvane::hft {

struct ServedEntry {
  uint32_t selector; // 0 ends the list
  void* proc;
};

struct ServedTableDef {
  const char* name;
  uint32_t version;
  uint32_t numSelectors;
  const ServedEntry* entries;
};

extern const ServedTableDef kServedTables[];
extern const size_t kServedTableCount;

} // namespace folvane::hft
