// Cabinets: ordered dictionaries from key strings to typed,
// owned values.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace folvane::du {

struct CabPointer {
  std::string typeName;
  void* ptr = nullptr;
  void (*destroy)(void*) = nullptr; // called when the value goes; copies carry none
};
struct CabFixed {
  DUFixed value = 0;
};
struct CabAtom {
  DUAtom value = DU_ATOM_NULL;
};
struct CabBinary {
  std::vector<unsigned char> bytes;
};

// Alternatives in the order of the DU_CAB_* numbers (index + 1).
using CabValue = std::variant<int32_t, // DU_CAB_INT
                              bool, // DU_CAB_BOOL
                              CabAtom, // DU_CAB_ATOM
                              CabFixed, // DU_CAB_FIXED
                              double, // DU_CAB_DOUBLE
                              std::string, // DU_CAB_STRING
                              DUText, // DU_CAB_TEXT (owned)
                              CabPointer, // DU_CAB_POINTER
                              DUCab, // DU_CAB_CAB (owned)
                              CabBinary>; // DU_CAB_BINARY

// Engine-internal puts and gets for the types du.h has no calls for.
void cabPutFixed(DUCab cab, const char* key, DUFixed value);
DUFixed cabGetFixed(DUCab cab, const char* key, DUFixed defaultValue);
void cabPutBinary(DUCab cab, const char* key, const void* data, size_t length);
// Borrowed until the key changes; null when absent or not binary.
const std::vector<unsigned char>* cabGetBinary(DUCab cab, const char* key);
// The DU_CAB_* type of a key, 0 when absent.
int32_t cabValueType(DUCab cab, const char* key);

} // namespace folvane::du

struct _t_DUCabRec {
  static constexpr uint32_t kMagic = 0x43414231; // "CAB1"
  struct Entry {
    std::string key;
    folvane::du::CabValue value;
  };
  uint32_t magic = kMagic;
  _t_DUCabRec* parent = nullptr; // the cabinet that owns this one, if any
  std::vector<Entry> entries; // insertion order
  std::unordered_map<std::string, size_t> index; // key -> position in entries
};
