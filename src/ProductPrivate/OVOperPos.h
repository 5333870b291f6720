// Positions in a tree of numbered elements, the changes that insert,
// remove and move elements, and how a change moves a range of positions.
// Grouped operations keep earlier items' changes from invalidating the
// positions of later items.
#pragma once

#include <cstddef>
#include <cstdint>

// Kinds 0 to 15 are agreed between the plug-ins; only compared here.
struct _t_OVOperPos {
  uint16_t kind;
  uint16_t pad2;
  int32_t depth;
  int32_t* path; // depth indexes, outermost first
};
static_assert(sizeof(_t_OVOperPos) == 16);
static_assert(offsetof(_t_OVOperPos, depth) == 4);
static_assert(offsetof(_t_OVOperPos, path) == 8);

// length consecutive elements at the position's last level.
struct _t_OVOperPosRange {
  _t_OVOperPos pos;
  int32_t length;
  uint32_t pad20;
};
static_assert(sizeof(_t_OVOperPosRange) == 24);

enum : int16_t { kOVOperInsert = 0, kOVOperRemove = 1, kOVOperMove = 2 };

struct _t_OVOperPosChange {
  int16_t type; // kOVOperInsert, kOVOperRemove, kOVOperMove; others change nothing
  uint8_t pad2[6];
  _t_OVOperPos pos; // its last path entry is where the change happens
  int32_t amount;   // elements inserted or removed, or the distance moved
  uint32_t pad28;
};
static_assert(sizeof(_t_OVOperPosChange) == 32);
static_assert(offsetof(_t_OVOperPosChange, pos) == 8);
static_assert(offsetof(_t_OVOperPosChange, amount) == 24);

// A path entry of an element that a removal took away.
inline constexpr int32_t kOVOperRemovedMark = 2147483647;

// A malloc copy of depth entries; null when depth is 0 or less. Free it
// with std::free.
int32_t* OVOperCopyPath(const int32_t* path, int32_t depth);
// Copies the 32 bytes, then gives dest its own copy of the path.
void YuCopyOVOperPosChange(_t_OVOperPosChange* dest, const _t_OVOperPosChange* src);
// Moves the range by one change; answers false once the range was removed.
bool OVOperAdjustRange(_t_OVOperPosRange* range, const _t_OVOperPosChange& change);
