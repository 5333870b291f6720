// The hint tables of a linearized file (page offsets, shared objects,
// outlines), packed bit by bit as the hint stream holds them. Offsets are
// given as if the hint stream were not in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace folvane::dd {

struct PageHint {
  int objects = 0;         // the page's objects, its page object first
  int64_t length = 0;      // their bytes
  std::vector<int> shared; // entries of the shared object table it uses
};

struct SharedTable {
  int firstObject = 0; // the first shared object after the first page's, 0 for none
  int64_t firstOffset = 0;
  int firstPageEntries = 0;     // the first page's objects lead the table
  std::vector<int64_t> lengths; // one object per entry
};

struct OutlineHint {
  int firstObject = 0;
  int64_t firstOffset = 0;
  int objects = 0;
  int64_t length = 0;
};

struct PackedHints {
  std::string bytes;
  size_t sharedAt = 0;
  size_t outlineAt = 0; // 0: no outline table
};

// False when a value does not fit the tables' fields.
bool packHints(const std::vector<PageHint>& pages, int64_t firstPageOffset,
               const SharedTable& shared, const OutlineHint* outline, PackedHints* out);

} // namespace folvane::dd
