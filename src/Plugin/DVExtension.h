// Descriptions of the loaded plug-ins for the viewer API and the scripts.
#pragma once

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// Allocated with DUmalloc; give it back with DVExtensionReleaseInfo.
struct _t_DVExtensionInfo {
  DUAtom name;
  int16_t loaded;    // 1
  int16_t certified; // 0
  int16_t version;   // 0
  uint8_t pad10[14];
  DUPathName path; // the bundle folder (default file system), or null
  uint8_t reserved32[24];
};
static_assert(sizeof(_t_DVExtensionInfo) == 56);
static_assert(offsetof(_t_DVExtensionInfo, loaded) == 4);
static_assert(offsetof(_t_DVExtensionInfo, certified) == 6);
static_assert(offsetof(_t_DVExtensionInfo, version) == 8);
static_assert(offsetof(_t_DVExtensionInfo, path) == 24);

uint16_t DVExtensionGetNumPlugIns();
// Null for an index outside the kept plug-ins.
_t_DVExtensionInfo* DVExtensionAcquireInfo(int32_t index);
// Null is ignored.
void DVExtensionReleaseInfo(_t_DVExtensionInfo* info);
